/*
 * An integer spin box built on QLineEdit. The number exists only as the text. TUpDown, a child
 * arrow pair at the right edge, reports clicks through OnClick to UDClick. Arrow clicks and the Up
 * and Down keys add or subtract Increment, and every write goes through SetValue and CheckValue.
 * Key, input-method, drop, middle-click and context-menu handling keep typed characters to digits
 * and '-'. Focus moves within the window fire OnEnter and OnExit, and leaving the field snaps the
 * value back onto a step.
 */
#include "grid/Winspinedit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <climits>

#include "platform/Application.h"
#include "platform/SysUtils.h"

namespace {

// Width of the arrow column. sizeHint reports it, and SetEditRect and resizeEvent both read it
// from there, so the text margin and the arrows stay the same width.
const int kArrowsWidth = 16;

// Leaves out window activation and popup focus changes, so switching windows or opening a popup
// fires neither OnEnter/OnExit nor the auto-select and the value snap.
bool IsFocusMoveWithinWindow(const QFocusEvent *event)
{
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

} // namespace

// ---- TUpDown -----------------------------------------------------------------

TUpDown::TUpDown(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

QSize TUpDown::sizeHint() const
{
    return QSize(kArrowsWidth, 20);
}

QRect TUpDown::UpperRect() const
{
    return QRect(0, 0, width(), height() / 2);
}

QRect TUpDown::LowerRect() const
{
    // The lower half takes the odd pixel: at height 21 the upper rect is 10 high from 0 and the
    // lower is 11 high from 10. This matches the y < height()/2 test in mousePressEvent.
    return QRect(0, height() / 2, width(), height() - height() / 2);
}

void TUpDown::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect parts[2] = {UpperRect(), LowerRect()};
    for (int i = 0; i < 2; ++i) {
        QStyleOption opt;
        opt.initFrom(this);
        opt.rect = parts[i];
        if (FPressed == i)
            opt.state |= QStyle::State_Sunken;
        else
            opt.state |= QStyle::State_Raised;
        p.fillRect(parts[i], palette().button());
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &p, this);
        QStyleOption arrow = opt;
        // The arrow glyph is inset 3 px at the sides and 2 px at top and bottom inside its bevel.
        arrow.rect = parts[i].adjusted(3, 2, -3, -2);
        style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow, &p,
                               this);
    }
}

void TUpDown::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // The upper half steps up (btNext) and the lower half steps down (btPrev).
    const bool upper = event->position().y() < height() / 2;
    FPressed = upper ? 0 : 1;
    update();
    platform::Guarded([&] {
        if (OnClick)
            OnClick(upper ? btNext : btPrev);
    });
}

void TUpDown::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    FPressed = -1;
    update();
}

// ---- TWinSpinEdit --------------------------------------------------------------

TWinSpinEdit::TWinSpinEdit(QWidget *parent)
    : QLineEdit(parent)
    , FUpDown(new TUpDown(this))
{
    setText(QStringLiteral("0"));
    setAcceptDrops(false);
    setDragEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    FUpDown->OnClick = [this](TUDBtnType button) { UDClick(button); };
    SetEditRect();
}

TWinSpinEdit::~TWinSpinEdit() = default;

int TWinSpinEdit::Value()
{
    int v = 0;
    // A text that is no integer is rewritten to MinValue, so the returned number is also what the
    // text then shows.
    if (!platform::TryStrToInt(text(), v)) {
        setText(QString::number(FMinValue));
        return FMinValue;
    }
    return v;
}

std::int64_t TWinSpinEdit::CheckValue(std::int64_t value)
{
    if (FIncrement == 0)
        return Value();
    // Snaps onto the steps counted from MinValue: with MinValue 0 and Increment 5, a value of 13
    // gives r = 3 and s = 10.
    const std::int64_t r = (value - FMinValue) % FIncrement;
    const std::int64_t s = value - r;
    // Equal limits mean no limit, so only the snap applies.
    if (FMinValue == FMaxValue)
        return s;
    // Out of range, the result is the limit itself rather than a step. With Wrap it is the
    // opposite limit, so stepping past MaxValue lands on MinValue.
    if (value < FMinValue)
        return FWrap ? FMaxValue : FMinValue;
    if (value > FMaxValue)
        return FWrap ? FMinValue : FMaxValue;
    return s;
}

void TWinSpinEdit::SetValue(std::int64_t value)
{
    if (FIncrement == 0) {
        Value(); // a text that is no integer still becomes MinValue
        return;
    }
    std::int64_t v = CheckValue(value);
    // Without limits the steps may run past the 32-bit range; stop there so
    // that the text always reads back as an integer.
    if (v > INT_MAX)
        v = INT_MAX;
    if (v < INT_MIN)
        v = INT_MIN;
    setText(QString::number(v));
}

void TWinSpinEdit::SetMinValue(int value)
{
    // The text is moved to the new limit while CheckValue still works with the old limits; the new
    // limit is stored only afterwards.
    if (value > Value())
        SetValue(value);
    FMinValue = value;
}

void TWinSpinEdit::SetMaxValue(int value)
{
    if (value < Value())
        SetValue(value);
    FMaxValue = value;
}

void TWinSpinEdit::RepaintBtn()
{
    FUpDown->update();
}

int TWinSpinEdit::GetMinHeight() const
{
    const int fontHeight = fontMetrics().height();
    const int systemHeight = QFontMetrics(QApplication::font()).height();
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // Example: font height 16, system font height 14 and frame width 1 give 16 + 3 + 4 + 2 = 25.
    return fontHeight + std::min(systemHeight, fontHeight) / 4 + 4 * border + 2;
}

void TWinSpinEdit::SetEditRect()
{
    const int w = FUpDown->sizeHint().width();
    // The right margin covers the arrow column plus 2 px, so the text never runs under the arrows.
    setTextMargins(0, 0, w + 2, 0);
}

void TWinSpinEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    const QRect client = rect();
    const int w = FUpDown->sizeHint().width();
    FUpDown->setGeometry(client.width() - w, 0, w, client.height());
    SetEditRect();
}

void TWinSpinEdit::UDClick(TUDBtnType button)
{
    // A read-only box keeps its value but still reports the click through OnBtnClick.
    if (!isReadOnly()) {
        if (button == btNext)
            SetValue(static_cast<std::int64_t>(Value()) + FIncrement);
        else
            SetValue(static_cast<std::int64_t>(Value()) - FIncrement);
    }
    if (OnBtnClick)
        OnBtnClick(FUpDown, button);
}

void TWinSpinEdit::KeyDown(int &key, TShiftState shift)
{
    if (isReadOnly())
        return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter commits the typed text through SetValue, so it is snapped to a step and into the
        // limits.
        SetValue(platform::StrToInt(text()));
    } else if (key == Qt::Key_Up) {
        if (FArrowKeys)
            SetValue(static_cast<std::int64_t>(Value()) + FIncrement);
    } else if (key == Qt::Key_Down) {
        if (FArrowKeys)
            SetValue(static_cast<std::int64_t>(Value()) - FIncrement);
    }
    // OnKeyDown sees the key after the step and may set it to 0, which keyPressEvent treats as
    // swallowed.
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
}

bool TWinSpinEdit::KeyPress(QChar key)
{
    if (key == QLatin1Char('\b') || key == QLatin1Char('-') || (key >= QLatin1Char('0') && key <= QLatin1Char('9'))) {
        if (OnKeyPress) {
            QChar k = key;
            OnKeyPress(this, k);
            return !k.isNull();
        }
        return true;
    }
    return false;
}

void TWinSpinEdit::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    if (isReadOnly())
        return;
    // Paste and cut are dropped, so the text changes only through filtered keys, the arrows and
    // SetValue.
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut))
        return;
    int key = event->key();
    bool passed = false;
    platform::Guarded([&] {
        KeyDown(key, TDrawGrid::ShiftOf(event->modifiers()));
        passed = true;
    });
    // If KeyDown did not complete, or a handler cleared the key, QLineEdit gets nothing.
    if (!passed || key == 0)
        return;
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter)
        return;
    const QString text = event->text();
    const bool editKey = key == Qt::Key_Backspace || key == Qt::Key_Delete;
    // Typed characters go through KeyPress. Backspace, Delete, Copy and Select All skip that
    // check, and keys without text, such as Home, pass straight on.
    if (!text.isEmpty() && !editKey && !event->matches(QKeySequence::Copy) &&
        !event->matches(QKeySequence::SelectAll)) {
        bool ok = false;
        platform::Guarded([&] { ok = KeyPress(text[0]); });
        if (!ok)
            return;
    } else if (key == Qt::Key_Backspace) {
        bool ok = false;
        platform::Guarded([&] { ok = KeyPress(QLatin1Char('\b')); });
        if (!ok)
            return;
    }
    QLineEdit::keyPressEvent(event);
    event->accept();
}

void TWinSpinEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (!IsFocusMoveWithinWindow(event))
        return;
    platform::Guarded([&] {
        // Auto-select is skipped while the left button is down, so a click can place the caret
        // instead of selecting everything.
        if (FAutoSelect && !(QApplication::mouseButtons() & Qt::LeftButton))
            selectAll();
        if (OnEnter)
            OnEnter(this);
    });
}

void TWinSpinEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!IsFocusMoveWithinWindow(event))
        return;
    platform::Guarded([&] {
        // Leaving the field snaps the value onto a step and into the limits; Value() has already
        // replaced a text that is no integer.
        const int v = Value();
        if (CheckValue(v) != v)
            SetValue(v);
        if (OnExit)
            OnExit(this);
    });
}

void TWinSpinEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TWinSpinEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton) {
        event->accept(); // no paste of the selection
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TWinSpinEdit::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
}

void TWinSpinEdit::dragEnterEvent(QDragEnterEvent *event)
{
    event->ignore();
}

void TWinSpinEdit::dropEvent(QDropEvent *event)
{
    event->ignore();
}

void TWinSpinEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Committed input-method text is rejected whole if any character is neither a digit nor '-';
    // an empty commit string passes.
    for (const QChar c : event->commitString()) {
        if (c != QLatin1Char('-') && (c < QLatin1Char('0') || c > QLatin1Char('9'))) {
            event->ignore();
            return;
        }
    }
    QLineEdit::inputMethodEvent(event);
}
