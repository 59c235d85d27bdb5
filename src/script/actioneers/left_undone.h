#pragma once

#include "operations/config/left_undone.h"

#include <string>
#include <vector>

class CError;

/// A part of the work that an operation left undone, and the controller that the error file names with it (none where
/// the run names none).
struct UndoneOnController {
    Operations::LeftUndone undone;
    std::string location;
    std::string name;
};

/// Takes each part of its work that an operation left undone and still succeeded, since the last call, for the
/// controller that the run was working on.
void takeWorkLeftUndone(std::vector<UndoneOnController>& parts, const std::string& location, const std::string& name);

/// Reports the parts, once the run has done what it could: each change stands, the work of every controller has gone
/// on as it would after a warning, and the run says what it lacks. A failed command is the cause of each. The run was
/// asked for what the part does (the controller's clear brings its settings back to their defaults, a new logical
/// drive has its disk signature), so where the run has no error yet, the first part ends it with an error that the
/// changes of the run follow; any other is a warning beside that error.
void reportWorkLeftUndone(CError& errors, const std::vector<UndoneOnController>& parts);

/// While it lives, a signal that stops the run reports the parts that the run has taken into `parts` so far, and those
/// that the operations have left since on the controller that the run works on (`reportWorkLeftUndoneSoFar`): a run
/// that a signal stops says what it left undone as one that ends by itself does.
class WorkLeftUndoneSoFar {
public:
    explicit WorkLeftUndoneSoFar(std::vector<UndoneOnController>& parts);
    WorkLeftUndoneSoFar(const WorkLeftUndoneSoFar&) = delete;
    WorkLeftUndoneSoFar& operator=(const WorkLeftUndoneSoFar&) = delete;
    ~WorkLeftUndoneSoFar();

    /// The controller that the run works on from here on, named as `takeWorkLeftUndone` names it.
    void workOn(const std::string& location, const std::string& name);
};

/// For a run that a signal stops: takes and reports the parts that `WorkLeftUndoneSoFar` holds, and any that the
/// operations have left since, as `reportWorkLeftUndone` does. Without any, it reports nothing.
void reportWorkLeftUndoneSoFar(CError& errors);

/// What the warning of `undone` says after the text of its code: the one shape of every such warning.
std::string detailOfWorkLeftUndone(const Operations::LeftUndone& undone);
