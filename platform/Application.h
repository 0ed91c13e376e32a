#pragma once
// The application object: its title, the exception display, task-bar
// flashing and message processing. Every message to the user goes through
// here, so tests can record it instead of showing a box.

#include <QString>
#include <exception>
#include <memory>
#include <utility>

class QMessageBox;
class QWidget;

namespace platform {

class Exception;

class TApplication
{
public:
    static TApplication &Instance();

    // The caption of every message box.
    QString Title;

    // Flash the task-bar button once.
    void Flash();

    // The exception display: the task-bar button flashes once, then a modal
    // box with the error icon, OK and the title (parent: the active window).
    // A full stop is appended when the message's last character, as its
    // Windows-1251 byte, sorts after "." (" недоступен" gets one, "!" and '"'
    // do not, nor does an empty message). With hooks installed (tests) the
    // flash and the box go to the hooks instead.
    void ShowException(const Exception &e);
    void ShowMessageText(const QString &message);
    // The box that the display runs modally for a text as displayed, not
    // yet shown.
    std::unique_ptr<QMessageBox> ErrorBox(const QString &text) const;

    // Show whatever exception is being handled (call inside a catch block):
    // a class-library exception with its message, anything else with an
    // empty message.
    void HandleCurrentException();

    // Process every pending event and return.
    void ProcessMessages();
    // Sleep in the event loop until an event arrives or `maxMs` passes, then
    // process what arrived, and return. Never spins the processor: callers
    // that wait for a condition loop over this with a short `maxMs`.
    void WaitForEvents(int maxMs);
};

// Flash the task-bar button, then show the message through the exception
// display: the program's way of reporting every failure to the user.
void ShowError(const QString &message);

// The message as the display shows it (full-stop rule applied).
QString DisplayText(const QString &message);

// Run a handler that Qt calls: nothing escapes it, whatever is thrown is
// shown by the exception display (the program's exceptions with their
// message, anything else with an empty one). The program's QApplication
// (platform/GuardedApplication.h) catches what a handler still lets through.
template <class F>
void Guarded(F &&f) noexcept
{
    try {
        std::forward<F>(f)();
    } catch (...) {
        TApplication::Instance().HandleCurrentException();
    }
}

} // namespace platform
