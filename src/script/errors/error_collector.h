#pragma once

#include "script/errors/error_catalogue.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The one channel through which the tool reports problems: collects numbered errors and warnings, and writes them to
/// the error file when it is finished or destroyed. A collector without entries leaves an old error file alone.
///
/// A detail follows the code's message without a separator, so it begins with ", ", ". " or " ". It must never hold a
/// secret.
class CError {
public:
    enum errorTypes : std::int32_t {
        NoError = 0,
#define ENUMERATOR(code, name, message) name = (code),
        ERROR_CATALOGUE(ENUMERATOR)
#undef ENUMERATOR
    };

    struct errorInstance {
        bool isError = true;
        errorTypes code = NoError;
        std::string_view message;
        std::string detail;
        std::string context;
        std::string closingSentence; ///< After the detail, however long that is.
        /// After the closing sentence: what the failures that came after this error left unknown, each said once.
        std::vector<std::string> leftUnknown;
        bool quotesTheScript = false; ///< The detail ends in a value that the script gave, which stands as typed.
    };

    /// While it lives, the entries that are added report a statement whose controller command failed: a code whose
    /// message would call the statement invalid keeps its number and takes the message of CommandFailed, for the
    /// statement may have been sound.
    class CommandFailing {
    public:
        CommandFailing(CError& errors, bool isFailing);
        CommandFailing(const CommandFailing&) = delete;
        CommandFailing& operator=(const CommandFailing&) = delete;
        ~CommandFailing();

    private:
        CError& m_errors;
        bool m_wasFailing;
    };

    /// While it lives, the entries that are added are a trial: they are taken back when it ends, unless it is kept.
    class Trial {
    public:
        explicit Trial(CError& errors);
        Trial(const Trial&) = delete;
        Trial& operator=(const Trial&) = delete;
        ~Trial();

        void keep() { m_isKept = true; }

    private:
        CError& m_errors;
        std::size_t m_entryCount;
        errorTypes m_lastError;
        std::size_t m_errorCount;
        std::size_t m_leftUnknownCount; ///< Of the last error before the trial.
        bool m_isKept = false;
    };

    /// While it lives, the entries that are added may name other controllers: the context that was current when it
    /// began comes back when it ends.
    class ContextKept {
    public:
        explicit ContextKept(CError& errors) : m_errors(errors), m_context(errors.m_context) {}
        ContextKept(const ContextKept&) = delete;
        ContextKept& operator=(const ContextKept&) = delete;
        ~ContextKept() { m_errors.m_context = std::move(m_context); }

    private:
        CError& m_errors;
        std::string m_context;
    };

    explicit CError(std::string fileName);
    CError(const CError&) = delete;
    CError& operator=(const CError&) = delete;
    ~CError();

    void addError(errorTypes code, std::string detail = {});
    void addWarning(errorTypes code, std::string detail = {});
    void addLineWarning(errorTypes code, int line, const std::string& detail = {});
    /// An error whose detail is `lead` and then a value that the script gave. The value stands as it was typed, even
    /// one of marks alone, which a detail that came out of marks alone would not; a blank value quotes nothing.
    void addErrorQuoting(errorTypes code, const std::string& lead, const std::string& value);

    /// Ends the detail of the last error with a sentence of its own, such as what the run had changed when it ended.
    /// Without an error, it does nothing.
    void closeLastError(std::string sentence);

    /// The first failure ends the run, and its error is the run's one error: a failure that comes after it, such as a
    /// reading that the run makes on its way out, says only what it leaves unknown, as a sentence at the end of that
    /// error. It counts as an error of its own for errorCount, so that a step still tells that it failed. Gives false,
    /// and adds nothing, where no error has been reported yet.
    [[nodiscard]] bool addLeftUnknown(std::string sentence);

    /// Names the controller in the entries that follow. An empty identifier ends that.
    void setControllerContext(const std::string& identifier, const std::string& name);

    /// Whether the entries that are added name a controller beside them (see setControllerContext).
    bool hasControllerContext() const
    {
        return !m_context.empty();
    }

    /// Whether a CommandFailing lives: the entry being reported is that of a failed command.
    bool isCommandFailing() const
    {
        return m_isCommandFailing;
    }

    bool hasErrors() const
    {
        return m_lastError != NoError;
    }
    bool hasWarnings() const;

    /// Tells a caller whether a step has added an error, whatever went before: one that addLeftUnknown took in counts.
    std::size_t errorCount() const
    {
        return m_errorCount;
    }

    /// What the process exits with. Warnings do not count.
    errorTypes lastError() const
    {
        return m_lastError;
    }
    const std::vector<errorInstance>& entries() const
    {
        return m_errors;
    }

    /// Names a file that the run reads or writes as something else, as its script or its capture: an error file that
    /// is that file, by the same name or another, or may be, is not written, and its entries go to standard error.
    void addFileOfTheJob(std::string path);

    /// Writes the error file, once, and gives what the process exits with. The entries of a file that was opened but
    /// could not be written whole go to standard error, followed by error 3002 with the reason, and a plain file goes
    /// (or is emptied where its name cannot be taken away), so that neither part of the list nor an earlier one, nor
    /// an empty file, is taken for this run's list; a run that reported no error of its own then ends with 3002. A
    /// file that cannot be opened at all has its entries on standard error alone.
    errorTypes finish();

    /// Writes the error file now, as finish does, for a run that ends without coming back with the status it gives;
    /// the entries stay. A file that finish has written already is written again, with the entries added since.
    void writeNow()
    {
        m_isFinished = false;
        [[maybe_unused]] const errorTypes ignoredStatus = finish();
    }

    /// Repeats the entries on standard output, if DODEBUGOUT is on.
    void print() const;

    /// The entry as the error file shows it, with its line feed.
    static std::string formatLine(const errorInstance& entry);

    /// Words the reason why an operation is unavailable or has failed, so that it reads on from a preceding text.
    static std::string getReasonText(std::string_view key);

    /// The wording of a reason that has no sentence of its own.
    static std::string reasonKeyToText(std::string_view key);

private:
    std::string_view messageFor(errorTypes code) const;
    /// The error of a file that was opened but did not take the whole list, else 0.
    int writeFile() const;
    void writeEntries(std::FILE* stream) const;
    errorInstance* lastErrorEntry();

    std::string m_fileName;
    std::vector<std::string> m_filesOfTheJob;
    errorTypes m_lastError = NoError;
    std::size_t m_errorCount = 0;
    std::string m_context;
    bool m_isCommandFailing = false;
    bool m_isFinished = false;
    std::vector<errorInstance> m_errors;
};
