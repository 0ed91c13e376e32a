#pragma once
// The class library's speed button: a flat tool button that can stay down.
// A button with a group index other than 0 is a latching button: buttons of
// one parent with the same group index release each other, and with
// AllowAllUp off a pressed button stays down when clicked again (only code
// releases it). Down is the checked state.

#include <QToolButton>

namespace platform {

class TSpeedButton : public QToolButton
{
    Q_OBJECT

public:
    explicit TSpeedButton(QWidget *parent = nullptr);

    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int index);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool allow) { FAllowAllUp = allow; }
    bool Down() const { return isChecked(); }
    void SetDown(bool down) { setChecked(down); }

protected:
    void nextCheckState() override;

private:
    void ReleaseOthers();

    int FGroupIndex = 0;
    bool FAllowAllUp = false;
};

} // namespace platform
