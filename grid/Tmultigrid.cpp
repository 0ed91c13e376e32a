/*
 * Implements the multi-cell grid: a draw grid whose cells are TMultiCell objects holding each
 * cell's type, text and look, stored as a collection of columns that each own a list of cells, one
 * per row. The grid paints every cell from that data and, when a cell becomes current, places one
 * shared editor over it: a masked line edit, a spin edit, a date/time picker, or a button that
 * opens a drop-down list or a dialog. The editors report focus entry, focus exit and keys back to
 * the grid, which commits the editor's text into the current cell through TMultiCell::SetText and
 * then fires OnSetEditText. Column and row count changes resize the cell collections first and the
 * base grid after, so the cell objects keep up with the grid's counts.
 */
#include "grid/Tmultigrid.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QValidator>

#include "platform/Application.h"
#include "platform/Cp1251.h"
#include "platform/Exceptions.h"
#include "platform/UiHooks.h"

using platform::TDateTime;

namespace {

// Fallback formats for cells without a text format of their own; TryParseCellDateTime also tries
// them after the cell's format.
const QString kDefaultDateFormat = QStringLiteral("dd/mm/yyyy");
const QString kDefaultTimeFormat = QStringLiteral("h:nn:ss");
// Upper limit that a new cell starts with and that the picker is widened to before a cell's own
// limits are applied.
const TDateTime kMaxDate = 2958465.0; // 31.12.9999

// Focus gained or lost because the window was activated, or because a pop-up opened or closed, is
// not a move between widgets of the window. The editors ignore such changes, so switching windows
// or opening a list neither commits nor fires OnEnter and OnExit.
bool IsFocusMoveWithinWindow(const QFocusEvent *event)
{
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

// Qt reports the main Return key and the keypad Enter key as different codes; both count as Enter.
bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Reads a date or time text: first in the given format, then in the default
// format of its kind.
bool TryParseCellDateTime(const QString &text, TDateTimeKind kind, const QString &format, TDateTime &value)
{
    // The first format that parses wins and leaves its result in value. With an empty cell format,
    // a time text is tried against the default time format and then against the shorter one; a
    // date text only against the default date format.
    QStringList formats;
    // An empty format is skipped rather than tried.
    if (!format.isEmpty())
        formats << format;
    if (kind == dtkTime)
        formats << kDefaultTimeFormat << QStringLiteral("h:nn");
    else
        formats << kDefaultDateFormat;
    for (const QString &f : formats) {
        if (kind == dtkTime ? platform::TryStrToTime(text, value, f) : platform::TryStrToDate(text, value, f))
            return true;
    }
    return false;
}

// Throws the platform's invalid-time or invalid-date exception carrying the text when no format
// fits; SetText and SetDTTextFormat let it reach their callers.
TDateTime ParseCellDateTime(const QString &text, TDateTimeKind kind, const QString &format)
{
    TDateTime value = 0;
    if (!TryParseCellDateTime(text, kind, format, value))
        throw kind == dtkTime ? platform::InvalidTime(text) : platform::InvalidDate(text);
    return value;
}

QString DefaultFormat(TDateTimeKind kind)
{
    return kind == dtkTime ? kDefaultTimeFormat : kDefaultDateFormat;
}

// An editor places its text as the cell's drawing does.
Qt::Alignment EditorAlignment(const TMultiCell &cell)
{
    // Maps the cell's alignments to Qt flags; other values fall back to left and top, the same
    // defaults CellLookAt uses when drawing.
    Qt::Alignment a;
    switch (cell.AlignmentH()) {
    case mahCenter: a = Qt::AlignHCenter; break;
    case mahRight: a = Qt::AlignRight; break;
    default: a = Qt::AlignLeft; break;
    }
    switch (cell.AlignmentV()) {
    case mavCenter: return a | Qt::AlignVCenter;
    case mavBottom: return a | Qt::AlignBottom;
    default: return a | Qt::AlignTop;
    }
}

// Refuses characters without a Windows-1251 byte and applies the case.
class TTextValidator : public QValidator
{
public:
    explicit TTextValidator(QObject *parent)
        : QValidator(parent)
    {
    }
    // Set by TMaskEdit::SetCharCase; each validation rewrites the input in that case.
    TEditCharCase CharCase = ecNormal;
    // Returning Invalid makes QLineEdit refuse the edit outright, so a character outside
    // Windows-1251 does not enter through user editing; the cursor position is not used.
    State validate(QString &input, int &) const override
    {
        if (!platform::IsCp1251(input))
            return Invalid;
        if (CharCase == ecUpperCase)
            input = input.toUpper();
        else if (CharCase == ecLowerCase)
            input = input.toLower();
        return Acceptable;
    }
};

} // namespace

// Format a cell's text is written in: its own text format, or the default of its kind when that is
// empty.
QString CellDateTimeFormat(const TMultiCell &cell)
{
    return cell.DTTextFormat().isEmpty() ? DefaultFormat(cell.DTKind()) : cell.DTTextFormat();
}

// ---- TMaskEdit -------------------------------------------------------------------

TMaskEdit::TMaskEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // The edit owns the validator; SetCharCase casts validator() back to TTextValidator, so it has
    // to stay of that type.
    setValidator(new TTextValidator(this));
    // 32767 is QLineEdit's own default limit; SetMaxLength returns to it for zero or negative
    // values.
    setMaxLength(32767);
}

// Converts a mask in the "body;keep;blank" notation into a QLineEdit input mask and reports,
// through the optional pointers, whether literals stay in the text (default true) and the blank
// character (default underscore). Each mask character maps to the Qt character of the same kind,
// and Qt-special characters that are meant literally get a backslash. Example: "!000;0;_" has body
// "!000", keep false and blank '_'; '!' is dropped and each '0' becomes '9', so the result is
// "999;_".
QString TMaskEdit::TranslateMask(const QString &mask, bool *keepLiterals, QChar *blank)
{
    if (keepLiterals)
        *keepLiterals = true;
    if (blank)
        *blank = QLatin1Char('_');
    // An empty mask gives an empty Qt mask, which turns masking off; the outputs keep their
    // defaults.
    if (mask.isEmpty())
        return QString();
    // "body;keep;blank": the two last fields are optional.
    QString body = mask;
    QChar blankChar = QLatin1Char('_');
    bool keep = true;
    const QStringList fields = mask.split(QLatin1Char(';'));
    // Three or more fields with one-character tails: the last two are keep and blank, and any
    // earlier fields are joined back into the body with their ';'. Two fields with a short tail:
    // the tail is keep only. A longer last field makes the whole mask the body.
    if (fields.size() >= 3 && fields[fields.size() - 2].size() <= 1 && fields.last().size() <= 1) {
        body = fields.mid(0, fields.size() - 2).join(QLatin1Char(';'));
        // Any keep field other than "0", an empty one included, keeps the literals.
        keep = fields[fields.size() - 2] != QLatin1String("0");
        // An empty blank field leaves the underscore.
        if (!fields.last().isEmpty())
            blankChar = fields.last()[0];
    } else if (fields.size() >= 2 && fields.last().size() <= 1) {
        body = fields.mid(0, fields.size() - 1).join(QLatin1Char(';'));
        keep = fields.last() != QLatin1String("0");
    }
    if (keepLiterals)
        *keepLiterals = keep;
    if (blank)
        *blank = blankChar;

    // Characters with a meaning in Qt input masks; when one of them is to appear literally it
    // needs a backslash.
    const QString special = QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\;");
    auto literal = [&](QChar c) {
        return special.contains(c) ? QString(QLatin1Char('\\')) + c : QString(c);
    };
    QString out;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        switch (c.unicode()) {
        // A backslash makes the next mask character literal; a trailing backslash is dropped.
        case '\\':
            if (i + 1 < body.size())
                out += literal(body[++i]);
            break;
        // '!' of the source notation has no Qt equivalent here and is dropped; Qt's '!', which
        // turns case conversion off, is written for "<>" instead.
        case '!': break;
        case '<':
            if (i + 1 < body.size() && body[i + 1] == QLatin1Char('>')) {
                out += QLatin1Char('!');
                ++i;
            } else {
                out += QLatin1Char('<');
            }
            break;
        case '>': out += QLatin1Char('>'); break;
        // Letter, alphanumeric and any-character places keep their required or optional kind but
        // use Qt's letters: L/l become A/a, A/a become N/n, C/c become X/x.
        case 'L': out += QLatin1Char('A'); break;
        case 'l': out += QLatin1Char('a'); break;
        case 'A': out += QLatin1Char('N'); break;
        case 'a': out += QLatin1Char('n'); break;
        case 'C': out += QLatin1Char('X'); break;
        case 'c': out += QLatin1Char('x'); break;
        // Digit places swap: a required digit '0' is Qt's '9' and an optional digit '9' is Qt's
        // '0'.
        case '0': out += QLatin1Char('9'); break;
        case '9': out += QLatin1Char('0'); break;
        case '#': out += QLatin1Char('#'); break;
        // Separators take the platform's current time and date separators, escaped when they are
        // Qt-special.
        case ':': out += literal(platform::TimeSeparator()); break;
        case '/': out += literal(platform::DateSeparator()); break;
        // An underscore in the body stands for a literal space.
        case '_': out += QLatin1Char(' '); break;
        default: out += literal(c); break;
        }
    }
    // The blank goes after ';' as Qt's fill character for empty input places.
    return out + QLatin1Char(';') + blankChar;
}

// Skipped only when the stored mask equals the new one and the widget's Qt mask is still its
// translation; otherwise the Qt mask is set again and FKeepLiterals and FBlank are refreshed.
void TMaskEdit::SetEditMask(const QString &mask)
{
    if (mask == FEditMask && inputMask() == TranslateMask(mask))
        return;
    FEditMask = mask;
    setInputMask(TranslateMask(mask, &FKeepLiterals, &FBlank));
}

void TMaskEdit::SetCharCase(TEditCharCase value)
{
    FCharCase = value;
    // validator() is the TTextValidator made in the constructor; QLineEdit only hands it out as
    // const, hence the cast.
    static_cast<TTextValidator *>(const_cast<QValidator *>(validator()))->CharCase = value;
}

void TMaskEdit::SetPasswordChar(QChar value)
{
    if (value == FPasswordChar)
        return;
    FPasswordChar = value;
    // A null character turns password echo off and clears the edit's style sheet; any other
    // character becomes the echo character through the style-sheet property, which takes the
    // character's code point.
    if (value.isNull()) {
        setEchoMode(QLineEdit::Normal);
        setStyleSheet(QString());
    } else {
        setEchoMode(QLineEdit::Password);
        setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(value.unicode()));
    }
}

void TMaskEdit::SetMaxLength(int value)
{
    FMaxLength = value;
    // Zero or negative means no limit of the cell's own, so the widget falls back to 32767.
    setMaxLength(value <= 0 ? 32767 : value);
}

// With a mask, displayText() shows literals and blanks; in password echo displayText() would be
// the echo characters, so text() is returned there instead.
QString TMaskEdit::EditText() const
{
    if (inputMask().isEmpty() || echoMode() != QLineEdit::Normal)
        return text();
    return displayText();
}

// Without a mask, or with literals kept, this is the widget's text. Otherwise the Qt mask and the
// edit text are walked side by side, and only non-blank characters at input places are kept.
// Example: mask "99-99;_" over "12-3_" gives "123": the '-' position is skipped as a literal and
// the final '_' is the blank.
QString TMaskEdit::Text() const
{
    if (inputMask().isEmpty() || FKeepLiterals)
        return text();
    // Without the literals: only what was typed at the mask's input places.
    const QString mask = inputMask().section(QLatin1Char(';'), 0, 0);
    const QString raw = EditText();
    QString out;
    int pos = 0;
    for (int i = 0; i < mask.size() && pos < raw.size(); ++i) {
        const QChar m = mask[i];
        // Case switches take no position in the displayed text.
        if (m == QLatin1Char('>') || m == QLatin1Char('<') || m == QLatin1Char('!'))
            continue;
        // An escaped literal takes one position: the backslash and its character are skipped
        // together.
        if (m == QLatin1Char('\\')) {
            ++i;
            ++pos;
            continue;
        }
        if (QStringLiteral("AaNnXx90Dd#HhBb").contains(m)) {
            if (raw[pos] != FBlank)
                out += raw[pos];
        }
        ++pos;
    }
    return out;
}

void TMaskEdit::SetText(const QString &value)
{
    setText(value);
}

// OnKeyDown, the grid's key handler for this editor, sees the key first and may change it; when
// the handler does not run to its end, the key goes no further. A key set to 0, Enter or Escape
// never reaches QLineEdit, so commit and cancel belong to the grid alone.
void TMaskEdit::keyPressEvent(QKeyEvent *event)
{
    // Accepted up front so the key does not propagate to the grid behind the editor, even when it
    // is dropped below.
    event->accept();
    int key = event->key();
    if (OnKeyDown) {
        bool passed = false;
        platform::Guarded([&] {
            OnKeyDown(this, key, TDrawGrid::ShiftOf(event->modifiers()));
            passed = true;
        });
        if (!passed)
            return;
    }
    if (key == 0 || IsEnter(key) || key == Qt::Key_Escape)
        return;
    if (!platform::IsCp1251(event->text()))
        return; // refused at the point of entry
    QLineEdit::keyPressEvent(event);
    // QLineEdit may ignore keys it has no use for; accepting again keeps them from reaching the
    // grid's navigation.
    event->accept();
}

// Everything is selected only on keyboard entry into an unmasked edit; with the left button down,
// the click places the caret instead. OnEnter is the grid's EditEnter, which marks editing as
// started.
void TMaskEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (!IsFocusMoveWithinWindow(event))
        return;
    platform::Guarded([&] {
        if (!(QApplication::mouseButtons() & Qt::LeftButton) && inputMask().isEmpty())
            selectAll();
        if (OnEnter)
            OnEnter(this);
    });
}

// OnExit runs the grid's exit handler, which hides the editor and commits; window activation
// changes and pop-ups are ignored, so the edit stays open and uncommitted through them.
void TMaskEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!IsFocusMoveWithinWindow(event))
        return;
    platform::Guarded([&] {
        if (OnExit)
            OnExit(this);
    });
}

// ---- TDateTimePicker ------------------------------------------------------------------

TDateTimePicker::TDateTimePicker(QWidget *parent)
    : QDateTimeEdit(parent)
{
    // The same lower bound that SetMinDate(0) returns to.
    setMinimumDate(QDate(100, 1, 1));
    setMaximumDate(QDate(9999, 12, 31));
    // Inside its cell the picker is flat like the other editors: the cell's
    // own lines and focus rectangle frame it.
    setFrame(false);
    // Sets the first display format from the default kind and the system locale.
    ApplyFormat();
}

void TDateTimePicker::SetKind(TDateTimeKind value)
{
    FKind = value;
    ApplyFormat();
}

void TDateTimePicker::SetFormat(const QString &value)
{
    FFormat = value;
    ApplyFormat();
}

void TDateTimePicker::SetDateMode(TDTDateMode value)
{
    FDateMode = value;
    ApplyFormat();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat value)
{
    FDateFormat = value;
    ApplyFormat();
}

// An empty format takes the system locale's long time format, or its short or long date format. A
// format that is given only has "tt" replaced by Qt's AM/PM specifier "AP".
void TDateTimePicker::ApplyFormat()
{
    QString format = FFormat;
    if (format.isEmpty()) {
        const QLocale locale = QLocale::system();
        if (FKind == dtkTime)
            format = locale.timeFormat(QLocale::LongFormat);
        else
            format = locale.dateFormat(FDateFormat == dfShort ? QLocale::ShortFormat : QLocale::LongFormat);
    } else {
        format.replace(QLatin1String("tt"), QLatin1String("AP"));
    }
    // setDisplayFormat runs only when the format really changes.
    if (displayFormat() != format)
        setDisplayFormat(format);
    // Only date pickers in combo-box mode get a calendar pop-up; the others are edited with the
    // step arrows.
    setCalendarPopup(FKind == dtkDate && FDateMode == dmComboBox);
    // The calendar names its months and days in Russian like the rest of the
    // program, and its weeks start on Monday; the date keeps the system's format.
    if (QCalendarWidget *calendar = calendarWidget())
        calendar->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
}

// Geometry of the picker's inner line edit in picker coordinates; TextRoom uses its right edge to
// find where the cell's text may end.
QRect TDateTimePicker::TextArea() const
{
    return lineEdit()->geometry();
}

TDateTime TDateTimePicker::DateTime() const
{
    return platform::FromQDateTime(dateTime());
}

void TDateTimePicker::SetDateTime(TDateTime value)
{
    setDateTime(platform::ToQDateTime(value));
}

// Zero resets to the constructor's lower bound instead of being converted to a date; other values
// count only by their date part.
void TDateTimePicker::SetMinDate(TDateTime value)
{
    if (value == 0)
        setMinimumDate(QDate(100, 1, 1));
    else
        setMinimumDate(platform::ToQDateTime(value).date());
}

// Only the date part of the value counts.
void TDateTimePicker::SetMaxDate(TDateTime value)
{
    setMaximumDate(platform::ToQDateTime(value).date());
}

// Same key path as TMaskEdit::keyPressEvent, without the character check.
void TDateTimePicker::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    int key = event->key();
    if (OnKeyDown) {
        bool passed = false;
        platform::Guarded([&] {
            OnKeyDown(this, key, TDrawGrid::ShiftOf(event->modifiers()));
            passed = true;
        });
        if (!passed)
            return;
    }
    if (key == 0 || IsEnter(key) || key == Qt::Key_Escape)
        return;
    QDateTimeEdit::keyPressEvent(event);
    event->accept();
}

void TDateTimePicker::focusInEvent(QFocusEvent *event)
{
    QDateTimeEdit::focusInEvent(event);
    if (!IsFocusMoveWithinWindow(event))
        return;
    platform::Guarded([&] {
        if (OnEnter)
            OnEnter(this);
    });
}

void TDateTimePicker::focusOutEvent(QFocusEvent *event)
{
    QDateTimeEdit::focusOutEvent(event);
    if (!IsFocusMoveWithinWindow(event))
        return;
    platform::Guarded([&] {
        if (OnExit)
            OnExit(this);
    });
}

// ---- TMultiCell ---------------------------------------------------------------

TMultiCell::TMultiCell(TMultiCellsList *Collection)
    : FGrid(Collection->FGrid)
    , FColumn(Collection->FColumn)
    , FIndex(Collection->Count())
    , FAlignmentH(FGrid->AlignmentH())
    , FAlignmentV(FGrid->AlignmentV())
    , FBackColor(FGrid->BackColor())
    , FFontColor(platform::clWindowText)
    , FMaxDate(kMaxDate)
    , FIndentH(FGrid->IndentH())
    , FIndentV(FGrid->IndentV())
{
}

TMultiCell::~TMultiCell() = default;

// Copies every property except the owning grid, column and index, so a cell can be copied into
// another position. The copy points at its own item list when the source used its own, and
// otherwise shares the same outside list. Nothing is redrawn here; SetCells redraws afterwards.
void TMultiCell::Assign(const TMultiCell &s)
{
    FCellType = s.FCellType;
    FOwnItems = s.FOwnItems;
    FItems = s.FItems == &s.FOwnItems ? &FOwnItems : s.FItems;
    FText = s.FText;
    FEditMask = s.FEditMask;
    FDlgBtnCaption = s.FDlgBtnCaption;
    FAlignmentH = s.FAlignmentH;
    FAlignmentV = s.FAlignmentV;
    FBackColor = s.FBackColor;
    FFontColor = s.FFontColor;
    FCharCase = s.FCharCase;
    FDlgForm = s.FDlgForm;
    FProgressOrient = s.FProgressOrient;
    FCheckAlignment = s.FCheckAlignment;
    FMaxDate = s.FMaxDate;
    FMinDate = s.FMinDate;
    FDTFormat = s.FDTFormat;
    FDTTextFormat = s.FDTTextFormat;
    FDTKind = s.FDTKind;
    FDateMode = s.FDateMode;
    FDateFormat = s.FDateFormat;
    FCalAlignment = s.FCalAlignment;
    FIndentH = s.FIndentH;
    FIndentV = s.FIndentV;
    FMaxValue = s.FMaxValue;
    FMinValue = s.FMinValue;
    FIncrement = s.FIncrement;
    FMaxLength = s.FMaxLength;
    FItemIndex = s.FItemIndex;
    FTag = s.FTag;
    FProgress = s.FProgress;
    FDlgBtnWidth = s.FDlgBtnWidth;
    // Keeps the column's count of enabled cells right when this cell's enabled state changes.
    if (FEnabled != s.FEnabled)
        FColumn->FEnabledCount += s.FEnabled ? 1 : -1;
    FEnabled = s.FEnabled;
    FReadOnly = s.FReadOnly;
    FSpinWrap = s.FSpinWrap;
    FUseEditText = s.FUseEditText;
    FProgressSmooth = s.FProgressSmooth;
    FChecked = s.FChecked;
    FPasswordChar = s.FPasswordChar;
}

int TMultiCell::ColIndex() const
{
    return FColumn->Index();
}

bool TMultiCell::IsCurrent() const
{
    return FGrid->Col() == ColIndex() && FGrid->Row() == FIndex;
}

void TMultiCell::Redraw()
{
    FGrid->InvalidateCell(ColIndex(), FIndex);
}

// A null list returns the cell to its own items. A non-null list is stored as a pointer, not
// copied, so it has to live as long as the cell uses it.
void TMultiCell::SetItems(QStringList *list)
{
    FItems = list ? list : &FOwnItems;
}

void TMultiCell::SetItems(const QStringList &items)
{
    FOwnItems = items;
    FItems = &FOwnItems;
}

void TMultiCell::SetCellType(TCellType value)
{
    FCellType = value;
    Redraw();
}

// Combo cells take the first item that matches the text ignoring case, or index -1, and then keep
// the text as given. For example, with items "Yes" and "No", the text "yes" gives index 0 and text
// "yes". Date/time cells store the parsed value re-formatted, and progress cells ignore text.
void TMultiCell::SetText(const QString &value)
{
    switch (FCellType) {
    case mctCombo: {
        int index = -1;
        for (int i = 0; i < FItems->size(); ++i) {
            if (FItems->at(i).compare(value, Qt::CaseInsensitive) == 0) {
                index = i;
                break;
            }
        }
        // SetItemIndex writes the item's own text, which the next line overwrites with the text as
        // given, so an unmatched text still shows.
        SetItemIndex(index);
        FText = value;
        break;
    }
    case mctDateTime: {
        // Tries the cell's own text format, then the default of its kind; if neither fits, it
        // throws before the stored text changes.
        const TDateTime v = ParseCellDateTime(value, FDTKind, FDTTextFormat);
        FText = platform::FormatDateTime(CellDateTimeFormat(*this), v);
        break;
    }
    case mctProgress:
        break;
    default:
        FText = value;
        break;
    }
    Redraw();
    // Keeps a shown editor of the current cell in step, using the text as given rather than the
    // re-formatted one.
    if (IsCurrent() && !FReadOnly) {
        if (FGrid->EditorText() != value)
            FGrid->SetEditorText(value);
    }
}

void TMultiCell::SetAlignmentH(TAlignmentH value)
{
    FAlignmentH = value;
    Redraw();
}

void TMultiCell::SetAlignmentV(TAlignmentV value)
{
    FAlignmentV = value;
    Redraw();
}

void TMultiCell::SetBackColor(const QColor &value)
{
    FBackColor = value;
    Redraw();
}

void TMultiCell::SetFontColor(const QColor &value)
{
    FFontColor = value;
    Redraw();
}

void TMultiCell::SetProgressOrient(TProgressBarOrientation value)
{
    FProgressOrient = value;
    Redraw();
}

void TMultiCell::SetCheckAlignment(TAlignment value)
{
    FCheckAlignment = value;
    Redraw();
}

void TMultiCell::SetProgressSmooth(bool value)
{
    FProgressSmooth = value;
    Redraw();
}

void TMultiCell::SetChecked(bool value)
{
    FChecked = value;
    Redraw();
}

// Indents outside 0..255 are ignored without notice.
void TMultiCell::SetIndentH(int value)
{
    if (value < 0 || value > 255)
        return;
    FIndentH = value;
    Redraw();
}

void TMultiCell::SetIndentV(int value)
{
    if (value < 0 || value > 255)
        return;
    FIndentV = value;
    Redraw();
}

// An index outside the items clears the text but is still stored.
void TMultiCell::SetItemIndex(int value)
{
    FItemIndex = value;
    FText = value >= 0 && value < FItems->size() ? FItems->at(value) : QString();
    Redraw();
}

void TMultiCell::SetTag(int value)
{
    FTag = value;
    if (FGrid->OnCellsTagChange)
        FGrid->OnCellsTagChange(FGrid, this, ColIndex(), FIndex, value);
}

// Clamped to MinValue..MaxValue, with the minimum checked first, so the maximum wins when the
// range is reversed. Example: range 0..100 and 150 gives 100.
void TMultiCell::SetProgress(int value)
{
    if (value < FMinValue)
        value = FMinValue;
    if (value > FMaxValue)
        value = FMaxValue;
    FProgress = value;
    Redraw();
}

// The column counts as enabled while any of its cells is enabled. Disabling the current cell hides
// its editor.
void TMultiCell::SetEnabled(bool value)
{
    if (FEnabled != value)
        FColumn->FEnabledCount += value ? 1 : -1;
    FEnabled = value;
    FColumn->FEnabled = FColumn->FEnabledCount > 0;
    if (!value && IsCurrent())
        FGrid->HideControls();
    Redraw();
}

// The column's flag stays set only while it was set and this cell is read-only too: making a cell
// writable clears it, and making one read-only never sets it.
void TMultiCell::SetReadOnly(bool value)
{
    FReadOnly = value;
    FColumn->FReadOnly = FColumn->FReadOnly && value;
    if (value && IsCurrent())
        FGrid->HideControls();
    Redraw();
}

// Only an empty text format takes the kind's default; a format already set stays.
void TMultiCell::SetDTKind(TDateTimeKind value)
{
    FDTKind = value;
    if (FDTTextFormat.isEmpty())
        FDTTextFormat = DefaultFormat(value);
}

// The stored text is read in the old effective format, or failing that in the new one (which
// throws if it does not fit either). It is then written again in the new effective format through
// SetText.
void TMultiCell::SetDTTextFormat(const QString &value)
{
    const QString oldFormat = CellDateTimeFormat(*this);
    FDTTextFormat = value;
    // The settings grids set the format before the text: an empty text stays.
    if (FText.isEmpty())
        return;
    TDateTime v = 0;
    if (!TryParseCellDateTime(FText, FDTKind, oldFormat, v))
        v = ParseCellDateTime(FText, FDTKind, value);
    SetText(platform::FormatDateTime(CellDateTimeFormat(*this), v));
}

// ---- TMultiCellsList --------------------------------------------------------

TMultiCellsList::TMultiCellsList(TMultiColumn *column)
    : FGrid(column->Grid())
    , FColumn(column)
{
    // A new column gets one cell for each current row of the grid.
    const int rows = FGrid->RowCount();
    FItems.reserve(rows);
    for (int i = 0; i < rows; ++i)
        Add();
}

TMultiCellsList::~TMultiCellsList() = default;

// Throws the platform's list-index exception for an index outside 0..Count()-1, so a valid index
// never gives null.
TMultiCell *TMultiCellsList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        throw platform::ListIndexOutOfBounds(index);
    return FItems[index].get();
}

// Copies the properties into the existing cell; null or the cell itself does nothing. The cell
// object stays in place, so pointers to it remain valid.
void TMultiCellsList::SetItem(int index, const TMultiCell *value)
{
    TMultiCell *cell = GetItem(index);
    if (value && value != cell)
        cell->Assign(*value);
}

// Each new cell is counted as enabled in its column.
TMultiCell *TMultiCellsList::Add()
{
    FItems.push_back(std::make_unique<TMultiCell>(this));
    ++FColumn->FEnabledCount;
    return FItems.back().get();
}

// An empty list does nothing; the enabled count drops only when the removed cell was enabled.
void TMultiCellsList::DeleteLast()
{
    if (FItems.empty())
        return;
    if (FItems.back()->FEnabled)
        --FColumn->FEnabledCount;
    FItems.pop_back();
}

// ---- TMultiColumn -----------------------------------------------------------

TMultiColumn::TMultiColumn(TMultiCollection *Collection)
    : FGrid(Collection->FGrid)
    , FIndex(Collection->Count())
{
    // Built in the body, after FGrid is set, because the cell list reads the grid's row count
    // through this column.
    FMultiCellsList = std::make_unique<TMultiCellsList>(this);
}

TMultiColumn::~TMultiColumn() = default;

// Copies the column flags and as many cells as both columns have; cells past the shorter list are
// left as they are.
void TMultiColumn::Assign(const TMultiColumn &source)
{
    FTag = source.FTag;
    FReadOnly = source.FReadOnly;
    FEnabled = source.FEnabled;
    const int n = std::min(FMultiCellsList->Count(), source.FMultiCellsList->Count());
    for (int i = 0; i < n; ++i)
        FMultiCellsList->GetItem(i)->Assign(*source.FMultiCellsList->GetItem(i));
}

void TMultiColumn::SetTag(int value)
{
    FTag = value;
    if (FGrid->OnColumnsTagChange)
        FGrid->OnColumnsTagChange(FGrid, FIndex, value);
}

// Writes the cells' flag directly rather than through TMultiCell::SetReadOnly, so no editor is
// hidden here.
void TMultiColumn::SetReadOnly(bool value)
{
    FReadOnly = value;
    for (int i = 0; i < FMultiCellsList->Count(); ++i) {
        TMultiCell *cell = FMultiCellsList->GetItem(i);
        cell->FReadOnly = value;
        cell->Redraw();
    }
}

// Writes the cells directly and sets the enabled count to all cells or none.
void TMultiColumn::SetEnabled(bool value)
{
    FEnabled = value;
    for (int i = 0; i < FMultiCellsList->Count(); ++i) {
        TMultiCell *cell = FMultiCellsList->GetItem(i);
        cell->FEnabled = value;
        cell->Redraw();
    }
    FEnabledCount = value ? FMultiCellsList->Count() : 0;
}

// ---- TMultiCollection ---------------------------------------------------------

TMultiCollection::TMultiCollection(TMultiGrid *grid)
    : FGrid(grid)
{
    // One column for each current grid column; each column fills itself with the grid's rows.
    const int cols = grid->ColCount();
    for (int i = 0; i < cols; ++i)
        Add();
}

TMultiCollection::~TMultiCollection() = default;

TMultiColumn *TMultiCollection::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        throw platform::ListIndexOutOfBounds(index);
    return FItems[index].get();
}

void TMultiCollection::SetItem(int index, const TMultiColumn *value)
{
    TMultiColumn *column = GetItem(index);
    if (value && value != column)
        column->Assign(*value);
}

TMultiColumn *TMultiCollection::Add()
{
    FItems.push_back(std::make_unique<TMultiColumn>(this));
    return FItems.back().get();
}

void TMultiCollection::DeleteLast()
{
    if (!FItems.empty())
        FItems.pop_back();
}

// ---- TMultiGrid ----------------------------------------------------------------

TMultiGrid::TMultiGrid(QWidget *parent)
    : TDrawGrid(parent)
    , FBackColor(platform::clWindow)
{
    // The base setters are called directly because the overrides use FMultiCollection, which does
    // not exist yet; the collection then builds 3 columns of 3 cells.
    TDrawGrid::SetColCount(3);
    TDrawGrid::SetRowCount(3);
    FMultiCollection = new TMultiCollection(this);

    // Focus changes are watched application-wide, so that moves into and out of the child editors
    // are seen too; FocusChanged decides whether the focus crossed the grid's border.
    FFocusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        platform::Guarded([&] { FocusChanged(old, now); });
    });

    FPopupMenu = new QMenu(this);
    FPopupMenu->setObjectName(QStringLiteral("FPopupMenu"));

    // The button is a child of the viewport, like the editors, so it is placed in cell
    // coordinates; NoFocus leaves the focus where it is while the button is pressed.
    FButton = new QPushButton(QStringLiteral("..."), viewport());
    FButton->setObjectName(QStringLiteral("FButton"));
    FButton->setFocusPolicy(Qt::NoFocus);
    FButton->resize(18, FButton->height());
    FButton->hide();
    // One button serves both combo and dialog cells; FButtonAction, set by PlaceEditor, chooses
    // what a press does.
    connect(FButton, &QPushButton::pressed, this, [this] {
        platform::Guarded([this] {
            if (FButtonAction == TButtonAction::DropDown)
                DropDownMouseDown();
            else if (FButtonAction == TButtonAction::Dialog)
                DlgBtnMouseDown();
        });
        // The pressed look would stay while a modal window or the list runs.
        FButton->setDown(false);
    });

    FEdit = new TMaskEdit(viewport());
    FEdit->setObjectName(QStringLiteral("FEdit"));
    FEdit->setFrame(false);
    FEdit->hide();
    // Each editor reports to the grid: entry marks editing, exit hides and commits, and Enter or
    // Escape in its key handler ends the edit.
    FEdit->OnEnter = [this](QObject *) { EditEnter(); };
    FEdit->OnExit = [this](QObject *) { EditExit(); };
    FEdit->OnKeyDown = [this](QObject *, int &key, TShiftState) { EditKeyDown(key); };

    FSpinEdit = new TWinSpinEdit(viewport());
    FSpinEdit->setObjectName(QStringLiteral("FSpinEdit"));
    FSpinEdit->SetFlat(true);
    FSpinEdit->hide();
    FSpinEdit->OnEnter = [this](QObject *) { EditEnter(); };
    FSpinEdit->OnExit = [this](QObject *) { SpinExit(); };
    FSpinEdit->OnKeyDown = [this](QObject *, int &key, TShiftState) { SpinKeyDown(key); };
    // An arrow click commits the value at once, without waiting for the focus to leave.
    FSpinEdit->OnBtnClick = [this](QObject *, TUDBtnType) { SpinBtnClick(); };

    FDateTimePicker = new TDateTimePicker(viewport());
    FDateTimePicker->setObjectName(QStringLiteral("FDateTimePicker"));
    FDateTimePicker->hide();
    FDateTimePicker->OnEnter = [this](QObject *) { EditEnter(); };
    FDateTimePicker->OnExit = [this](QObject *) { DateTimeExit(); };
    FDateTimePicker->OnKeyDown = [this](QObject *, int &key, TShiftState) { DateTimeKeyDown(key); };
}

// The focus connection and the editor handlers are cleared before anything is deleted, so focus
// changes raised while the editors are destroyed do not call back into the grid.
TMultiGrid::~TMultiGrid()
{
    disconnect(FFocusConnection);
    FEdit->OnEnter = nullptr;
    FEdit->OnExit = nullptr;
    FEdit->OnKeyDown = nullptr;
    FSpinEdit->OnEnter = nullptr;
    FSpinEdit->OnExit = nullptr;
    FSpinEdit->OnKeyDown = nullptr;
    FSpinEdit->OnBtnClick = nullptr;
    FDateTimePicker->OnEnter = nullptr;
    FDateTimePicker->OnExit = nullptr;
    FDateTimePicker->OnKeyDown = nullptr;
    delete FMultiCollection;
    FMultiCollection = nullptr;
    delete FButton;
    delete FPopupMenu;
    delete FEdit;
    delete FSpinEdit;
    delete FDateTimePicker;
}

// Negative coordinates give null; coordinates past the end throw from GetItem.
TMultiCell *TMultiGrid::Cells(int ACol, int ARow) const
{
    if (ACol < 0 || ARow < 0)
        return nullptr;
    return FMultiCollection->GetItem(ACol)->MultiCellsList()->GetItem(ARow);
}

// Copies the properties into the existing cell and redraws it; the grid keeps its own cell object.
void TMultiGrid::SetCells(int ACol, int ARow, const TMultiCell *value)
{
    TMultiCell *cell = Cells(ACol, ARow);
    if (cell && value && value != cell) {
        cell->Assign(*value);
        cell->Redraw();
    }
}

TMultiColumn *TMultiGrid::Column(int ACol) const
{
    if (ACol < 0)
        return nullptr;
    return FMultiCollection->GetItem(ACol);
}

// A negative index is ignored; otherwise the column's flags and cells are copied and the whole
// grid is repainted.
void TMultiGrid::SetColumn(int ACol, const TMultiColumn *value)
{
    if (ACol < 0)
        return;
    FMultiCollection->SetItem(ACol, value);
    InvalidateGrid();
}

void TMultiGrid::SetColCount(int Value)
{
    if (Value == ColCount())
        return;
    // Checked before any column goes, so a refused size changes nothing.
    if (Value <= FixedCols())
        throw EInvalidGridOperation(QStringLiteral("Fixed column count must be less than column count"));
    // Columns are added before the base count grows and removed before it shrinks, so the base
    // grid never counts a column without cell objects.
    while (FMultiCollection->Count() < Value)
        FMultiCollection->Add();
    // When the current column is going away, editing stops and the editor hides before the
    // column's cells are deleted.
    if (Col() >= Value)
        CurrentClamped();
    while (FMultiCollection->Count() > Value)
        FMultiCollection->DeleteLast();
    TDrawGrid::SetColCount(Value);
    if (OnColCountChange)
        OnColCountChange(this);
    InvalidateGrid();
}

void TMultiGrid::SetRowCount(int Value)
{
    if (Value == RowCount())
        return;
    if (Value <= FixedRows())
        throw EInvalidGridOperation(QStringLiteral("Fixed row count must be less than row count"));
    // Stops editing before the current row's cells go.
    if (Row() >= Value)
        CurrentClamped();
    // Every column's list is resized to the new row count.
    for (int c = 0; c < FMultiCollection->Count(); ++c) {
        TMultiCellsList *list = FMultiCollection->GetItem(c)->MultiCellsList();
        while (list->Count() < Value)
            list->Add();
        while (list->Count() > Value)
            list->DeleteLast();
    }
    TDrawGrid::SetRowCount(Value);
    if (OnRowCountChange)
        OnRowCountChange(this);
    InvalidateGrid();
}

void TMultiGrid::CurrentClamped()
{
    // The editor may stand over a cell that is gone: never commit into
    // another cell later.
    FEditing = false;
    HideControls();
}

// Visits every cell, fixed ones included, column by column.
template <class F>
static void ForEachCell(TMultiCollection *collection, F f)
{
    for (int c = 0; c < collection->Count(); ++c) {
        TMultiCellsList *list = collection->GetItem(c)->MultiCellsList();
        for (int r = 0; r < list->Count(); ++r)
            f(list->GetItem(r));
    }
}

void TMultiGrid::SetBackColor(const QColor &value)
{
    FBackColor = value;
    // The grid-wide setters write each cell's field directly, bypassing the cells' setters, so
    // there are no per-cell redraws; one grid repaint follows.
    ForEachCell(FMultiCollection, [&](TMultiCell *cell) { cell->FBackColor = value; });
    InvalidateGrid();
}

void TMultiGrid::SetAlignmentH(TAlignmentH value)
{
    FAlignmentH = value;
    ForEachCell(FMultiCollection, [&](TMultiCell *cell) { cell->FAlignmentH = value; });
    InvalidateGrid();
}

void TMultiGrid::SetAlignmentV(TAlignmentV value)
{
    FAlignmentV = value;
    ForEachCell(FMultiCollection, [&](TMultiCell *cell) { cell->FAlignmentV = value; });
    InvalidateGrid();
}

// The same 0..255 range that the cells use.
void TMultiGrid::SetIndentH(int value)
{
    if (value < 0 || value > 255)
        return;
    FIndentH = value;
    ForEachCell(FMultiCollection, [&](TMultiCell *cell) { cell->FIndentH = value; });
    InvalidateGrid();
}

void TMultiGrid::SetIndentV(int value)
{
    if (value < 0 || value > 255)
        return;
    FIndentV = value;
    ForEachCell(FMultiCollection, [&](TMultiCell *cell) { cell->FIndentV = value; });
    InvalidateGrid();
}

void TMultiGrid::SetTag(int value)
{
    FTag = value;
    if (OnTagChange)
        OnTagChange(this, value);
}

void TMultiGrid::SetHideSelection(bool value)
{
    FHideSelection = value;
    InvalidateGrid();
}

void TMultiGrid::SetHideFocus(bool value)
{
    FHideFocus = value;
    InvalidateGrid();
}

// Only the cells' flags change, not the columns'. The editor is hidden even when value is false
// and comes back with the next placement.
void TMultiGrid::SetReadOnly(bool value)
{
    FReadOnly = value;
    ForEachCell(FMultiCollection, [&](TMultiCell *cell) { cell->FReadOnly = value; });
    HideControls();
    InvalidateGrid();
}

// The picker's value written in the cell's effective text format, the same form the cell stores.
QString TMultiGrid::DateTimeEditorText(const TMultiCell *cell) const
{
    return platform::FormatDateTime(CellDateTimeFormat(*cell), FDateTimePicker->DateTime());
}

// Reads the editor of the current cell's type; combo, dialog, check and progress cells have no
// text editor and give an empty string.
QString TMultiGrid::EditorText() const
{
    const TMultiCell *cell = Cells(Col(), Row());
    switch (cell->CellType()) {
    case mctText: return FEdit->Text();
    case mctSpin: return FSpinEdit->text();
    case mctDateTime: return DateTimeEditorText(cell);
    default: return QString();
    }
}

// A spin text that is not an integer gives the editor's minimum, and a date text that does not
// parse gives the current time.
void TMultiGrid::SetEditorText(const QString &value)
{
    const TMultiCell *cell = Cells(Col(), Row());
    switch (cell->CellType()) {
    case mctText:
        FEdit->SetText(value);
        break;
    case mctSpin: {
        int v = 0;
        FSpinEdit->SetValue(platform::TryStrToInt(value, v) ? v : FSpinEdit->MinValue());
        break;
    }
    case mctDateTime: {
        TDateTime v = 0;
        FDateTimePicker->SetDateTime(TryParseCellDateTime(value, cell->DTKind(), cell->DTTextFormat(), v)
                                         ? v
                                         : platform::Now());
        break;
    }
    default:
        break;
    }
    // SelectCell places the editor again over the current cell, reloading it from the cell, and
    // fires OnSelectCell.
    SelectCell(Col(), Row());
}

// Only scrolling cells lose their text; fixed rows and columns keep theirs. No other property
// changes, and a shown editor keeps its text.
void TMultiGrid::Clear()
{
    if (OnBeforeClear)
        OnBeforeClear(this);
    for (int c = FixedCols(); c < FMultiCollection->Count(); ++c) {
        TMultiCellsList *list = FMultiCollection->GetItem(c)->MultiCellsList();
        for (int r = FixedRows(); r < list->Count(); ++r)
            list->GetItem(r)->FText.clear();
    }
    InvalidateGrid();
    if (OnAfterClear)
        OnAfterClear(this);
}

// Moves the focus from an editor back to the grid. FHiding makes the exit handlers return without
// hiding or committing while that focus change is reported.
void TMultiGrid::RemoveFocusFromEditors()
{
    if (!EditorOf(window()->focusWidget()))
        return;
    FHiding = true;
    setFocus(Qt::OtherFocusReason);
    FHiding = false;
}

void TMultiGrid::HideControls()
{
    RemoveFocusFromEditors();
    // Only the button, the spin edit and the picker narrow the cell's text room, so hiding the
    // plain edit alone needs no repaint. The stored editor cell may lie past a grid that has
    // shrunk, so it is repainted only while it still exists.
    const bool roomTaken = !FButton->isHidden() || !FSpinEdit->isHidden() || !FDateTimePicker->isHidden();
    FButton->hide();
    FEdit->hide();
    FSpinEdit->hide();
    FDateTimePicker->hide();
    // The cell's text goes back to the middle of the whole cell.
    if (roomTaken && FEditorCol < ColCount() && FEditorRow < RowCount())
        InvalidateCell(FEditorCol, FEditorRow);
}

bool TMultiGrid::SelectCell(int ACol, int ARow)
{
    // The base grid asks this before moving the current cell; SelectCellEvent places the editor
    // over the requested cell before OnSelectCell can refuse.
    bool canSelect = true;
    SelectCellEvent(ACol, ARow, canSelect);
    // A refused move leaves the current cell where it was: its editor goes
    // back over it, so that a later commit writes into the right cell.
    if (!canSelect && (ACol != Col() || ARow != Row()))
        PlaceEditor(Col(), Row());
    return canSelect;
}

// The editor moves to the requested cell and the cell repaints first; OnSelectCell may then set
// CanSelect to false.
void TMultiGrid::SelectCellEvent(int ACol, int ARow, bool &CanSelect)
{
    PlaceEditor(ACol, ARow);
    InvalidateCell(ACol, ARow);
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, CanSelect);
}

// Hides all editors first, so each placement shows at most one. Missing, disabled, read-only and
// scrolled-out cells get none. place is the cell inset by one pixel on each side, which leaves the
// grid lines and the focus rectangle visible: a 64×24 cell at (10,20) gives (11,21) with size
// 62×22.
void TMultiGrid::PlaceEditor(int ACol, int ARow)
{
    HideControls();
    FButtonAction = TButtonAction::None;
    TMultiCell *cell = Cells(ACol, ARow);
    if (!cell || !cell->Enabled() || cell->ReadOnly())
        return;
    const TRect r = CellRect(ACol, ARow);
    if (r.IsEmpty())
        return;
    // Changes only when an editor may be shown; TextRoom and HideControls rely on it.
    FEditorCol = ACol;
    FEditorRow = ARow;
    const QRect place(r.Left + 1, r.Top + 1, r.Width() - 2, r.Height() - 2);
    // The editor takes the cell's text and background colours.
    auto colour = [&](QWidget *w) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Text, cell->FontColor());
        pal.setColor(QPalette::Base, cell->BackColor());
        w->setPalette(pal);
    };
    switch (cell->CellType()) {
    case mctText:
        FEdit->setGeometry(place);
        colour(FEdit);
        // The mask first: taking a mask away resets the length limit.
        FEdit->SetEditMask(cell->EditMask());
        FEdit->SetMaxLength(cell->MaxLength());
        FEdit->SetCharCase(cell->CharCase());
        FEdit->SetPasswordChar(cell->PasswordChar());
        FEdit->SetText(cell->Text());
        FEdit->setAlignment(EditorAlignment(*cell));
        FEdit->show();
        break;
    case mctCombo:
        FButton->setText(QStringLiteral("..."));
        // The combo button is 18 pixels wide and sits inside the one-pixel inset at the right
        // edge: a cell with Right 200 puts it at x 181.
        FButton->setGeometry(r.Right - 18 - 1, r.Top + 1, 18, r.Height() - 2);
        FButtonAction = TButtonAction::DropDown;
        FButton->show();
        break;
    case mctSpin: {
        FSpinEdit->setGeometry(place);
        colour(FSpinEdit);
        FSpinEdit->SetMinValue(cell->MinValue());
        FSpinEdit->SetMaxValue(cell->MaxValue());
        FSpinEdit->SetIncrement(cell->Increment());
        FSpinEdit->SetWrap(cell->SpinWrap());
        int v = 0;
        // Text that is not an integer starts the spin at its minimum.
        FSpinEdit->SetValue(platform::TryStrToInt(cell->Text(), v) ? v : FSpinEdit->MinValue());
        FSpinEdit->setAlignment(EditorAlignment(*cell));
        FSpinEdit->show();
        break;
    }
    case mctDateTime: {
        // The limits are widened first so the previous cell's limits do not clamp the new value.
        // The cell's own limits are applied after the value, so they may clamp it.
        FDateTimePicker->SetMinDate(0);
        FDateTimePicker->SetMaxDate(kMaxDate);
        FDateTimePicker->SetKind(cell->DTKind());
        FDateTimePicker->SetFormat(cell->DTFormat());
        FDateTimePicker->SetDateMode(cell->DateMode());
        FDateTimePicker->SetDateFormat(cell->DateFormat());
        FDateTimePicker->SetCalAlignment(cell->CalAlignment());
        FDateTimePicker->setGeometry(place);
        colour(FDateTimePicker);
        TDateTime v = 0;
        // An empty or unparsable text starts the picker at the current time; the cell itself
        // changes only on commit.
        if (!TryParseCellDateTime(cell->Text(), cell->DTKind(), cell->DTTextFormat(), v))
            v = platform::Now();
        FDateTimePicker->SetDateTime(v);
        FDateTimePicker->SetMaxDate(cell->MaxDate());
        FDateTimePicker->SetMinDate(cell->MinDate());
        FDateTimePicker->setAlignment(EditorAlignment(*cell));
        FDateTimePicker->show();
        break;
    }
    case mctDialog:
        FButton->setText(cell->DlgBtnCaption());
        // A dialog button takes the cell's own caption and width.
        FButton->setGeometry(r.Right - cell->DlgBtnWidth() - 1, r.Top + 1, cell->DlgBtnWidth(), r.Height() - 2);
        FButtonAction = TButtonAction::Dialog;
        FButton->show();
        break;
    default:
        break;
    }
    // The cell's text moves into the room the button or the arrows leave.
    InvalidateCell(ACol, ARow);
}

void TMultiGrid::FocusChanged(QWidget *, QWidget *now)
{
    // Only moves of the focus inside the grid's window count: activating
    // the window, pop-ups and other windows leave the grid as it is.
    if (!now || now->window() != window())
        return;
    // FFocusInside holds the last state, so EnterEvent and ExitEvent fire once for each move
    // across the grid's border and not for moves between the grid and its editors.
    const bool inside = now == this || isAncestorOf(now);
    if (inside == FFocusInside)
        return;
    FFocusInside = inside;
    if (inside)
        EnterEvent();
    else
        ExitEvent();
}

// Maps a focus widget to the editor it belongs to. Children of the spin edit and of the picker,
// such as the picker's inner line edit, count as that editor; the line edit is matched by itself
// only.
QWidget *TMultiGrid::EditorOf(QWidget *w) const
{
    if (!w)
        return nullptr;
    if (w == FEdit)
        return FEdit;
    if (w == FSpinEdit || FSpinEdit->isAncestorOf(w))
        return FSpinEdit;
    if (w == FDateTimePicker || FDateTimePicker->isAncestorOf(w))
        return FDateTimePicker;
    return nullptr;
}

void TMultiGrid::EnterEvent()
{
    // The focus may come straight into the shown editor (a click into it):
    // the selection places the editor anew and the focus goes back into it.
    QWidget *editor = EditorOf(window()->focusWidget());
    InvalidateGrid();
    // SelectCell places the editor again; its hiding step may pull the focus back to the grid, and
    // the saved editor then gets the focus back.
    SelectCell(Col(), Row());
    if (editor && editor->isVisible() && !editor->hasFocus())
        editor->setFocus(Qt::MouseFocusReason);
    if (OnEnter)
        OnEnter(this);
}

// The editors stay shown when the focus leaves, unless HideFocus is set; the repaint refreshes the
// focus rectangle.
void TMultiGrid::ExitEvent()
{
    if (FHideFocus)
        HideControls();
    InvalidateGrid();
    if (OnExit)
        OnExit(this);
}

// After scrolling the cell rectangles have moved: SelectCell places the editor over the current
// cell again, or hides it when the cell is out of view.
void TMultiGrid::TopLeftChanged()
{
    InvalidateGrid();
    SelectCell(Col(), Row());
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

// Marks that an editor got the focus; only a marked edit commits on exit.
void TMultiGrid::EditEnter()
{
    FEditing = true;
}

// Writes through the cell's SetText, which may throw for a date text that does not parse.
// OnSetEditText then gets the stored text, which for date cells is the re-formatted one.
void TMultiGrid::Commit(const QString &text)
{
    const int col = Col(), row = Row();
    TMultiCell *cell = Cells(col, row);
    cell->SetText(text);
    if (OnSetEditText)
        OnSetEditText(this, col, row, cell->Text());
}

void TMultiGrid::EditExit()
{
    if (FHiding)
        return;
    HideControls();
    if (!FEditing)
        return;
    // One commit per Enter or focus change: a later report of the hidden
    // editor's lost focus commits nothing.
    FEditing = false;
    const TMultiCell *cell = Cells(Col(), Row());
    QString text;
    // In password echo the commit is the echo character repeated once for each typed character, so
    // the real text never reaches the cell: "abc" with '*' commits "***". Otherwise UseEditText
    // picks the text with literals and blanks, and Text() is used when it is off.
    if (!FEdit->PasswordChar().isNull())
        text = QString(FEdit->text().size(), FEdit->PasswordChar());
    else if (cell->UseEditText())
        text = FEdit->EditText();
    else
        text = FEdit->Text();
    Commit(text);
}

void TMultiGrid::SpinExit()
{
    if (FHiding)
        return;
    HideControls();
    if (!FEditing)
        return;
    FEditing = false;
    Commit(FSpinEdit->text());
}

// Commits without hiding the editor or touching FEditing, so the spin edit stays open and its
// later exit commits again.
void TMultiGrid::SpinBtnClick()
{
    Commit(FSpinEdit->text());
    FSpinEdit->update();
    FSpinEdit->RepaintBtn();
}

// The picker's value is formatted in the cell's text format, and SetText parses it back when
// committing.
void TMultiGrid::DateTimeExit()
{
    if (FHiding)
        return;
    HideControls();
    if (!FEditing)
        return;
    FEditing = false;
    const QString text = DateTimeEditorText(Cells(Col(), Row()));
    Commit(text);
}

// Writes the chosen item's text, and SetText finds its index; the button is hidden afterwards.
void TMultiGrid::ListClick(const QString &caption)
{
    const int col = Col(), row = Row();
    TMultiCell *cell = Cells(col, row);
    cell->SetText(caption);
    HideControls();
    if (OnSetEditText)
        OnSetEditText(this, col, row, cell->Text());
}

// Enter forces a commit even when the editor never reported entry. Escape clears FEditing, so the
// exit hides the editor and drops what was typed.
void TMultiGrid::EditKeyDown(int &key)
{
    if (IsEnter(key)) {
        FEditing = true;
        EditExit();
    } else if (key == Qt::Key_Escape) {
        FEditing = false;
        EditExit();
    }
}

void TMultiGrid::SpinKeyDown(int &key)
{
    if (IsEnter(key)) {
        FEditing = true;
        SpinExit();
    } else if (key == Qt::Key_Escape) {
        FEditing = false;
        SpinExit();
    }
}

void TMultiGrid::DateTimeKeyDown(int &key)
{
    if (IsEnter(key)) {
        FEditing = true;
        DateTimeExit();
    } else if (key == Qt::Key_Escape) {
        FEditing = false;
        DateTimeExit();
    }
}

// The menu is rebuilt on each opening from the cell's current items. '&' is doubled so Qt shows it
// instead of taking it as a shortcut marker, and each action keeps the item's text, not its
// position.
void TMultiGrid::DropDownMouseDown()
{
    const TMultiCell *cell = Cells(Col(), Row());
    FPopupMenu->clear();
    for (const QString &item : *cell->Items()) {
        QString caption = item;
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction *action = FPopupMenu->addAction(caption);
        connect(action, &QAction::triggered, this, [this, item] { platform::Guarded([&] { ListClick(item); }); });
    }
    const TRect r = CellRect(Col(), Row());
    // Opens below the cell's bottom-left corner, in screen coordinates.
    FPopupMenu->popup(viewport()->mapToGlobal(QPoint(r.Left, r.Bottom)));
}

// OnDlgShow gets the button's viewport geometry in the order top, left, height, width; after it,
// the cell's own form runs modal if it has one.
void TMultiGrid::DlgBtnMouseDown()
{
    if (OnDlgShow)
        OnDlgShow(this, Col(), Row(), FButton->y(), FButton->x(), FButton->height(), FButton->width());
    const TMultiCell *cell = Cells(Col(), Row());
    if (cell->DlgForm())
        platform::ExecModal(*cell->DlgForm());
}

void TMultiGrid::FocusEditor(QWidget *editor)
{
    // The editors may have been hidden from outside (before a page is read
    // or written): place the current cell's editor first.
    if (!editor->isVisible())
        PlaceEditor(Col(), Row());
    if (editor->isVisible())
        editor->setFocus(Qt::OtherFocusReason);
}

// Enter or Space on a writable cell opens its editor, list or dialog, or toggles a check box. The
// key still goes on to OnKeyDown and then to the base navigation, which sees it as the handler
// left it.
void TMultiGrid::KeyDown(int &key, TShiftState shift)
{
    if (IsEnter(key) || key == Qt::Key_Space) {
        TMultiCell *cell = Cells(Col(), Row());
        if (cell->Enabled() && !cell->ReadOnly()) {
            switch (cell->CellType()) {
            case mctText: FocusEditor(FEdit); break;
            case mctSpin: FocusEditor(FSpinEdit); break;
            case mctDateTime: FocusEditor(FDateTimePicker); break;
            case mctCombo: DropDownMouseDown(); break;
            case mctDialog: DlgBtnMouseDown(); break;
            case mctCheck: cell->SetChecked(!cell->Checked()); break;
            default: break;
            }
        }
    }
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
    TDrawGrid::KeyDown(key, shift);
}

// The base handler runs first, so the current cell has already moved, or the move was refused,
// before a check cell toggles; the toggle happens either way. Outside the cells the handler gets
// -1 and -1.
void TMultiGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TDrawGrid::MouseDown(button, shift, x, y);
    int col = -1, row = -1;
    MouseToCell(x, y, col, row);
    if (col >= 0 && row >= 0) {
        TMultiCell *cell = Cells(col, row);
        if (cell->CellType() == mctCheck && cell->Enabled() && !cell->ReadOnly())
            cell->SetChecked(!cell->Checked());
    }
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y, col, row);
}

void TMultiGrid::MouseMove(TShiftState shift, int x, int y)
{
    TDrawGrid::MouseMove(shift, x, y);
    int col = -1, row = -1;
    MouseToCell(x, y, col, row);
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y, col, row);
}

void TMultiGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TDrawGrid::MouseUp(button, shift, x, y);
    int col = -1, row = -1;
    MouseToCell(x, y, col, row);
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y, col, row);
}

// ---- drawing -----------------------------------------------------------------------

TCellLook TMultiGrid::CellLook(int ACol, int ARow) const
{
    return CellLookAt(ACol, ARow, CellRect(ACol, ARow));
}

// Works out everything needed to draw one cell from a given rectangle, so painting can use the
// rectangle the base grid hands over. A missing cell or an empty rectangle gives a look that is
// not visible.
TCellLook TMultiGrid::CellLookAt(int ACol, int ARow, const TRect &r) const
{
    TCellLook look;
    const TMultiCell *cell = Cells(ACol, ARow);
    if (!cell || r.IsEmpty())
        return look;
    look.Visible = true;
    look.Rect = r;
    const QFontMetrics fm(font());
    const int tw = fm.horizontalAdvance(cell->Text());
    const int th = fm.height();
    look.TextWidth = tw;
    look.TextHeight = th;
    const TRect room = TextRoom(ACol, ARow, r);
    switch (cell->AlignmentH()) {
    // Centring uses the room left of an editor's button: room 0..100 and text 40 wide give x 30.
    // Indents apply only to left and right alignment.
    case mahCenter: look.TextX = room.Left + room.Width() / 2 - tw / 2; break;
    case mahRight: look.TextX = room.Right - tw - cell->IndentH(); break;
    default: look.TextX = room.Left + cell->IndentH(); break;
    }
    switch (cell->AlignmentV()) {
    // Vertical placement uses the whole cell, since nothing narrows it above or below.
    case mavCenter: look.TextY = r.Top + r.Height() / 2 - th / 2; break;
    case mavBottom: look.TextY = r.Bottom - th - cell->IndentV(); break;
    default: look.TextY = r.Top + cell->IndentV(); break;
    }
    const bool current = ACol == Col() && ARow == Row();
    const TGridRect sel = Selection();
    // The current cell is never highlighted; it gets the focus rectangle instead.
    look.Highlighted = !FHideSelection && !current && ACol >= sel.Left && ACol <= sel.Right && ARow >= sel.Top &&
                       ARow <= sel.Bottom;
    if (look.Highlighted) {
        look.Background = platform::clHighlight;
        look.TextColor = cell->Enabled() ? platform::clHighlightText : platform::clGrayText;
    } else {
        // Fixed cells take the grid's FixedColor instead of their own background.
        look.Background = ACol < FixedCols() || ARow < FixedRows() ? FixedColor() : cell->BackColor();
        look.TextColor = cell->Enabled() ? cell->FontColor() : platform::clGrayText;
    }
    // With HideFocus set, the rectangle shows only while the grid widget itself has the focus, not
    // while an editor has it.
    look.FocusRect = current && (!FHideFocus || hasFocus());
    return look;
}

// Only the cell under the editors loses room. Its right edge becomes the button's left edge, the
// left edge of the spin arrows (in viewport coordinates), or one past the last pixel of the
// picker's text area, since QRect::right() is inclusive and TRect's right is exclusive. The result
// is clamped into the cell.
TRect TMultiGrid::TextRoom(int ACol, int ARow, const TRect &r) const
{
    TRect room = r;
    if (ACol != FEditorCol || ARow != FEditorRow)
        return room;
    int right = r.Right;
    if (!FButton->isHidden())
        right = FButton->x();
    else if (!FSpinEdit->isHidden())
        right = FSpinEdit->x() + FSpinEdit->UpDown()->x();
    else if (!FDateTimePicker->isHidden())
        right = FDateTimePicker->x() + FDateTimePicker->TextArea().right() + 1;
    room.Right = std::clamp(right, r.Left, r.Right);
    return room;
}

// The state flags are not used; selection and focus come from CellLookAt.
void TMultiGrid::DrawCell(QPainter &painter, int col, int row, const TRect &rect, TGridDrawState)
{
    MDrawCellAt(painter, col, row, rect);
}

// Draws a cell at its current rectangle, for callers outside the grid's paint pass.
void TMultiGrid::MDrawCell(QPainter &painter, int ACol, int ARow)
{
    MDrawCellAt(painter, ACol, ARow, CellRect(ACol, ARow));
}

void TMultiGrid::MDrawCellAt(QPainter &painter, int ACol, int ARow, const TRect &rect)
{
    const TCellLook look = CellLookAt(ACol, ARow, rect);
    if (!look.Visible)
        return;
    const TMultiCell *cell = Cells(ACol, ARow);
    const QRect r = look.Rect.ToQRect();
    painter.save();
    // Clipping to the cell keeps long text and style drawing inside it.
    painter.setClipRect(r);
    painter.setFont(font());
    painter.fillRect(r, look.Background);
    switch (cell->CellType()) {
    case mctText:
    case mctCombo:
    case mctSpin:
    case mctDateTime:
    case mctDialog: {
        const QFontMetrics fm(font());
        painter.setPen(look.TextColor);
        // drawText takes a baseline point, so the ascent is added to the text's top.
        painter.drawText(QPoint(look.TextX, look.TextY + fm.ascent()), cell->Text());
        break;
    }
    case mctProgress: {
        QStyleOptionProgressBar opt;
        opt.initFrom(this);
        opt.rect = r;
        // An empty or reversed range draws an empty bar with range 0..1.
        if (cell->MaxValue() > cell->MinValue()) {
            opt.minimum = cell->MinValue();
            opt.maximum = cell->MaxValue();
            opt.progress = cell->Progress();
        } else {
            opt.minimum = 0;
            opt.maximum = 1;
            opt.progress = 0;
        }
        opt.textVisible = false;
        opt.state = QStyle::State_None;
        if (cell->Enabled())
            opt.state |= QStyle::State_Enabled;
        if (cell->ProgressOrient() == pbHorizontal)
            opt.state |= QStyle::State_Horizontal;
        style()->drawControl(QStyle::CE_ProgressBar, &opt, &painter, this);
        break;
    }
    case mctCheck: {
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.rect = QRect(r.left() + cell->IndentH(), r.top() + cell->IndentV(), r.width() - cell->IndentH(),
                         r.height() - cell->IndentV());
        opt.text = cell->Text();
        opt.state = QStyle::State_None;
        if (cell->Enabled())
            opt.state |= QStyle::State_Enabled;
        opt.state |= cell->Checked() ? QStyle::State_On : QStyle::State_Off;
        // The palette follows the look, so highlighted and disabled cells draw their text in the
        // look's colour.
        opt.palette.setColor(QPalette::Window, look.Background);
        opt.palette.setColor(QPalette::Button, look.Background);
        opt.palette.setColor(QPalette::WindowText, look.TextColor);
        opt.palette.setColor(QPalette::ButtonText, look.TextColor);
        opt.palette.setColor(QPalette::Disabled, QPalette::WindowText, look.TextColor);
        opt.palette.setColor(QPalette::Disabled, QPalette::ButtonText, look.TextColor);
        // taLeftJustify draws with right-to-left direction, which mirrors the style's layout and
        // puts the box to the right of its text.
        opt.direction = cell->CheckAlignment() == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight;
        style()->drawControl(QStyle::CE_CheckBox, &opt, &painter, this);
        break;
    }
    default:
        break;
    }
    if (look.FocusRect) {
        // XOR with white inverts the pixels, so the dotted rectangle shows on any background. The
        // rectangle is one pixel smaller because a one-pixel outline covers the pixel past the
        // right and bottom edges.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}
