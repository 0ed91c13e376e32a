#pragma once
// An integer edit box with a pair of arrows at its right edge. The value lives
// in the text; the arrows and the Up and Down keys step it by Increment, and
// every value written passes CheckValue, which keeps it on the steps counted
// from MinValue and inside MinValue..MaxValue (equal limits: no limit).

#include <QLineEdit>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "grid/Tdrawgrid.h"

enum TUDBtnType { btNext, btPrev };

// The arrow pair: reports clicks, never writes the text.
class TUpDown : public QWidget
{
    Q_OBJECT
public:
    explicit TUpDown(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    std::function<void(TUDBtnType button)> OnClick;
    // Rectangles of the upper and the lower arrow.
    QRect UpperRect() const;
    QRect LowerRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int FPressed = -1; // 0 upper, 1 lower
};

class TWinSpinEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TWinSpinEdit(QWidget *parent = nullptr);
    ~TWinSpinEdit() override;

    // The text read as an integer; a text that is not one is replaced by
    // MinValue first.
    int Value();
    void SetValue(std::int64_t value);
    std::int64_t CheckValue(std::int64_t value);

    int MinValue() const { return FMinValue; }
    void SetMinValue(int value);
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int value);
    int Increment() const { return FIncrement; }
    void SetIncrement(int value) { FIncrement = value; }
    bool Wrap() const { return FWrap; }
    void SetWrap(bool value) { FWrap = value; }
    bool ArrowKeys() const { return FArrowKeys; }
    void SetArrowKeys(bool value) { FArrowKeys = value; }
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool value) { FEditorEnabled = value; }
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool value) { FAutoSelect = value; }
    // Flat (no frame) look, as the grid uses it.
    void SetFlat(bool flat) { setFrame(!flat); }

    void RepaintBtn();
    TUpDown *UpDown() const { return FUpDown; }

    // Key and character processing (the key events run these guarded).
    // KeyDown raises EConvertError on Enter with a text that is no integer.
    void KeyDown(int &key, TShiftState shift);
    // False when the character is swallowed.
    bool KeyPress(QChar key);
    // An arrow click (TUpDown reports it).
    void UDClick(TUDBtnType button);

    std::function<void(QObject *Sender, TUDBtnType Button)> OnBtnClick;
    std::function<void(QObject *Sender)> OnEnter;
    std::function<void(QObject *Sender)> OnExit;
    std::function<void(QObject *Sender, int &Key, TShiftState Shift)> OnKeyDown;
    std::function<void(QObject *Sender, QChar &Key)> OnKeyPress;

    // The least height for the font.
    int GetMinHeight() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    void SetEditRect();

    TUpDown *FUpDown;
    bool FEditorEnabled = true;
    bool FArrowKeys = true;
    bool FWrap = false;
    bool FAutoSelect = true;
    int FMinValue = 0;
    int FMaxValue = 0;
    int FIncrement = 1;
};
