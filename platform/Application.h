#pragma once
// The application object: its title, the exception display, task-bar
// flashing and message processing. Every message to the user goes through
// here, so tests can record it instead of showing a box.

#include <QString>
#include <exception>
#include <utility>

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

    // The exception display: a modal box with the error icon, OK and the
    // title. A full stop is appended when the message's last character sorts
    // after "." (" недоступен" gets one, "!" and '"' do not).
    void ShowException(const Exception &e);
    void ShowMessageText(const QString &message);

    // Show whatever exception is being handled (call inside a catch block):
    // a class-library exception with its message, anything else with an
    // empty message.
    void HandleCurrentException();

    // Process every pending event and return.
    void ProcessMessages();
    // Sleep in the event loop until an event arrives or `maxMs` passes, then
    // process what arrived. Never spins the processor.
    void WaitForEvents(int maxMs);
};

// Flash the task-bar button, then show the message through the exception
// display: the program's way of reporting every failure to the user.
void ShowError(const QString &message);

// The message as the display shows it (full-stop rule applied).
QString DisplayText(const QString &message);

// Run a handler that Qt calls: nothing escapes it, whatever is thrown is
// shown by the exception display.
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
