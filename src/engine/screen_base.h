#pragma once
// The base of every screen the application shows: the run loop draws the
// active screen and hands it the input.
//
// PROVISIONAL: only the hand-over to another screen. Drawing, input, the
// panel set and the other screen services come with the application.
namespace wf {

class ApplicationBase;

class ScreenBase {
public:
    explicit ScreenBase(ApplicationBase* application) : application_(application) {}
    virtual ~ScreenBase() = default;
    ScreenBase(const ScreenBase&) = delete;
    ScreenBase& operator=(const ScreenBase&) = delete;

    // Makes another screen the application's active screen.
    virtual void SwitchTo(ScreenBase& next);

protected:
    ApplicationBase* application_;
};

}  // namespace wf
