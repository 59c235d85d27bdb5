#pragma once

#include "common/streams/file_handle.h"
#include "script/model/controller.h"

class CError;

/// Reports 3002 for a discovery that missed controllers because they could not be read.
void reportMissingControllers(CError& errors);

/// The first stage of every job: opens its output file, starts the library, discovers the array controllers and puts
/// them in order. The list does not change afterwards, so a pointer to one of its controllers lasts as long as it does.
class ControllerList {
public:
    struct Options {
        std::string fileName;

        /// Start all that a capture needs. Otherwise only the controllers themselves are read, and the tree below them
        /// is complete after initializeScriptOperations and a reenumeration.
        bool capture = false;
        bool external = false;       ///< Take no controller: the tool supports no external one.
        bool encryptionOnly = false; ///< Take encrypting controllers only, and merely warn when there is none.
        bool keepGoingWithoutFile = false;
        /// The file is the user's capture: what it holds stays until the capture replaces it whole, so that a run that
        /// a signal ends leaves the capture that an earlier run wrote there. One that fails with a report empties it.
        bool keepsEarlierCapture = false;
        std::string slot; ///< Empty: every slot.
    };

    /// Reports to `errors`, which must outlive the list.
    ControllerList(Options options, CError& errors);

    /// The file could not be opened, or there is no controller, or none that could be read. The reason has been
    /// reported.
    bool hasFailed() const { return m_failed; }

    /// False when a controller, or drives or logical drives of a listed one, are missing because they could not be
    /// read.
    bool isComplete() const { return m_isComplete; }

    /// False when drives or logical drives of this controller are missing, or its arrays were not all read. A script
    /// must not be matched to such a controller: its array letters may not be the ones that a whole reading gives.
    bool isComplete(const Controller& controller) const;

    /// By slot.
    const std::vector<Controller>& controllers() const { return m_controllers; }

    /// The first that matches a script's reference, or null.
    const Controller* find(std::string_view reference) const;

    /// Writes the capture, in the form that the file's name asks for, and closes the file. Reports a capture that has
    /// not reached it whole. Does nothing without an open file.
    void write();

    /// Lists the controllers on standard output.
    void debugDump() const;

private:
    void openFile();
    /// Closes the file and puts `text` in place of what it holds, reporting a file that does not take it.
    void replaceCapture(std::string_view text);
    void discover();
    bool takes(const Core::Device& controller) const;
    /// Whether the filters other than the slot's take it.
    bool takesBesideSlot(const Core::Device& controller) const;
    bool missesControllers(const Core::OperationReturn& result) const;
    void reportFindings();
    void reportFileFailure();
    /// A capture file that was opened and then did not take its text, for the reason that `error` gives.
    void reportWriteFailure(int error);

    Options m_options;
    CError& m_errors;
    Common::FileHandle m_file;
    std::vector<Controller> m_controllers;
    bool m_failed = false;
    bool m_isComplete = true;
    /// The serial numbers of the controllers that did not answer and were left out of the list; empty where unknown.
    std::vector<std::string> m_missedControllers;
    std::vector<const Core::Device*> m_unreadControllers;
    /// The slots of the controllers that the slot filter alone left out.
    std::vector<std::string> m_slotsLeftOut;
};
