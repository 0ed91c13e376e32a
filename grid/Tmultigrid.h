#pragma once
// The program's grid control: a draw grid whose cells are objects with their
// own kind, text, tag, look and editor settings. The grid places an in-place
// editor of the cell's kind over the cell the user selects, commits what the
// user entered into the cell's Text and reports it through OnSetEditText; it
// reports every write of a cell's, a column's or its own Tag.
//
// Ownership runs in one line: the grid owns its TMultiCollection, the
// collection its columns, a column its TMultiCellsList, the list its cells,
// a cell its own item list. Cells and columns are plain objects.
//
// Event handlers take their parameters column before row. Every event fires
// only when assigned. Key codes are Qt's (Qt::Key_Return for Enter).

#include <QColor>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "grid/Tdrawgrid.h"
#include "grid/Winspinedit.h"
#include "platform/Colors.h"
#include "platform/SysUtils.h"

class QDialog;
class QMenu;
class QPushButton;
class TMultiGrid;
class TMultiColumn;
class TMultiCellsList;
class TMultiCollection;

enum TCellType : unsigned char {
    mctText = 0,
    mctCombo = 1,
    mctSpin = 2,
    mctDateTime = 3,
    mctDialog = 4,
    mctProgress = 5,
    mctCheck = 6,
};
enum TAlignmentH : unsigned char { mahLeft = 0, mahCenter = 1, mahRight = 2 };
enum TAlignmentV : unsigned char { mavTop = 0, mavCenter = 1, mavBottom = 2 };

enum TEditCharCase : unsigned char { ecNormal, ecUpperCase, ecLowerCase };
enum TDateTimeKind : unsigned char { dtkDate, dtkTime };
enum TDTDateMode : unsigned char { dmComboBox, dmUpDown };
enum TDTDateFormat : unsigned char { dfShort, dfLong };
enum TDTCalAlignment : unsigned char { dtaLeft, dtaRight };
enum TProgressBarOrientation : unsigned char { pbHorizontal, pbVertical };
enum TAlignment : unsigned char { taLeftJustify, taRightJustify, taCenter };

// The text editor of text cells: a line edit taking the class library's edit
// masks ("!00:00;1;_"), a case conversion and a password character, refusing
// characters that Windows-1251 cannot hold.
class TMaskEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TMaskEdit(QWidget *parent = nullptr);

    QString EditMask() const { return FEditMask; }
    void SetEditMask(const QString &mask);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase value);
    QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar value);
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int value); // 0: no limit
    // Text as the class library's mask edit gives it: without the mask's
    // literals when the mask says not to keep them.
    QString Text() const;
    void SetText(const QString &value);
    // Text with the mask's literals and blanks.
    QString EditText() const;

    std::function<void(QObject *Sender)> OnEnter;
    std::function<void(QObject *Sender)> OnExit;
    std::function<void(QObject *Sender, int &Key, TShiftState Shift)> OnKeyDown;

    // The class library's mask ("mask;keep literals;blank") as a Qt input mask.
    static QString TranslateMask(const QString &mask, bool *keepLiterals = nullptr, QChar *blank = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString FEditMask;
    bool FKeepLiterals = true;
    QChar FBlank = QLatin1Char('_');
    TEditCharCase FCharCase = ecNormal;
    QChar FPasswordChar;
    int FMaxLength = 0;
};

// The date and time editor.
class TDateTimePicker : public QDateTimeEdit
{
    Q_OBJECT
public:
    explicit TDateTimePicker(QWidget *parent = nullptr);

    TDateTimeKind Kind() const { return FKind; }
    void SetKind(TDateTimeKind value);
    // Display format in the picker's codes (d dd M MM yy yyyy H HH h hh m mm
    // s ss); empty: the system's short date or long time format.
    void SetFormat(const QString &value);
    void SetDateMode(TDTDateMode value);
    void SetDateFormat(TDTDateFormat value);
    void SetCalAlignment(TDTCalAlignment value) { FCalAlignment = value; }
    platform::TDateTime DateTime() const;
    void SetDateTime(platform::TDateTime value);
    void SetMinDate(platform::TDateTime value); // 0: no limit
    void SetMaxDate(platform::TDateTime value);
    // Where the picker writes its text, in its own coordinates: the picker
    // less its buttons.
    QRect TextArea() const;

    std::function<void(QObject *Sender)> OnEnter;
    std::function<void(QObject *Sender)> OnExit;
    std::function<void(QObject *Sender, int &Key, TShiftState Shift)> OnKeyDown;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void ApplyFormat();
    TDateTimeKind FKind = dtkDate;
    QString FFormat;
    TDTDateMode FDateMode = dmComboBox;
    TDTDateFormat FDateFormat = dfShort;
    TDTCalAlignment FCalAlignment = dtaLeft;
};

class TMultiCell
{
public:
    explicit TMultiCell(TMultiCellsList *Collection);
    virtual ~TMultiCell();
    TMultiCell(const TMultiCell &) = delete;
    TMultiCell &operator=(const TMultiCell &) = delete;

    // Copies every property but the back references (no events, no redraw).
    void Assign(const TMultiCell &source);

    TMultiGrid *Grid() const { return FGrid; }
    TMultiColumn *Column() const { return FColumn; }
    int ColIndex() const;
    int RowIndex() const { return FIndex; }

    TCellType CellType() const { return FCellType; }
    void SetCellType(TCellType value);
    // The choices of a combo cell: the cell's own list, or a list the cell
    // refers to (SetItems with a pointer), which the cell never frees.
    QStringList *Items() const { return FItems; }
    void SetItems(QStringList *list);
    void SetItems(const QStringList &items); // copied into the cell's own list
    QString Text() const { return FText; }
    void SetText(const QString &value);
    QString EditMask() const { return FEditMask; }
    void SetEditMask(const QString &value) { FEditMask = value; }
    QString DlgBtnCaption() const { return FDlgBtnCaption; }
    void SetDlgBtnCaption(const QString &value) { FDlgBtnCaption = value; }
    TAlignmentH AlignmentH() const { return FAlignmentH; }
    void SetAlignmentH(TAlignmentH value);
    TAlignmentV AlignmentV() const { return FAlignmentV; }
    void SetAlignmentV(TAlignmentV value);
    QColor BackColor() const { return FBackColor; }
    void SetBackColor(const QColor &value);
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor &value);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase value) { FCharCase = value; }
    QDialog *DlgForm() const { return FDlgForm; }
    void SetDlgForm(QDialog *value) { FDlgForm = value; }
    TProgressBarOrientation ProgressOrient() const { return FProgressOrient; }
    void SetProgressOrient(TProgressBarOrientation value);
    TAlignment CheckAlignment() const { return FCheckAlignment; }
    void SetCheckAlignment(TAlignment value);
    platform::TDateTime MaxDate() const { return FMaxDate; }
    void SetMaxDate(platform::TDateTime value) { FMaxDate = value; }
    platform::TDateTime MinDate() const { return FMinDate; }
    void SetMinDate(platform::TDateTime value) { FMinDate = value; }
    QString DTFormat() const { return FDTFormat; }
    void SetDTFormat(const QString &value) { FDTFormat = value; }
    QString DTTextFormat() const { return FDTTextFormat; }
    void SetDTTextFormat(const QString &value);
    TDateTimeKind DTKind() const { return FDTKind; }
    void SetDTKind(TDateTimeKind value);
    TDTDateMode DateMode() const { return FDateMode; }
    void SetDateMode(TDTDateMode value) { FDateMode = value; }
    TDTDateFormat DateFormat() const { return FDateFormat; }
    void SetDateFormat(TDTDateFormat value) { FDateFormat = value; }
    TDTCalAlignment CalAlignment() const { return FCalAlignment; }
    void SetCalAlignment(TDTCalAlignment value) { FCalAlignment = value; }
    int IndentH() const { return FIndentH; }
    void SetIndentH(int value);
    int IndentV() const { return FIndentV; }
    void SetIndentV(int value);
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int value) { FMaxValue = value; }
    int MinValue() const { return FMinValue; }
    void SetMinValue(int value) { FMinValue = value; }
    int Increment() const { return FIncrement; }
    void SetIncrement(int value) { FIncrement = value; }
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int value) { FMaxLength = value; }
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int value);
    int Tag() const { return FTag; }
    void SetTag(int value);
    int Progress() const { return FProgress; }
    void SetProgress(int value);
    int DlgBtnWidth() const { return FDlgBtnWidth; }
    void SetDlgBtnWidth(int value) { FDlgBtnWidth = value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    bool SpinWrap() const { return FSpinWrap; }
    void SetSpinWrap(bool value) { FSpinWrap = value; }
    bool UseEditText() const { return FUseEditText; }
    void SetUseEditText(bool value) { FUseEditText = value; }
    bool ProgressSmooth() const { return FProgressSmooth; }
    void SetProgressSmooth(bool value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    QChar PasswordChar() const { return FPasswordChar; } // null: none
    void SetPasswordChar(QChar value) { FPasswordChar = value; }

    // Redraw this one cell (when it is visible).
    void Redraw();
    // Whether the cell is the grid's current cell.
    bool IsCurrent() const;

private:
    friend class TMultiGrid;
    friend class TMultiColumn;
    friend class TMultiCellsList;

    TCellType FCellType = mctText;
    QStringList FOwnItems;
    QStringList *FItems = &FOwnItems;
    QString FText;
    QString FEditMask;
    QString FDlgBtnCaption = QStringLiteral("...");
    TMultiGrid *FGrid = nullptr;
    TMultiColumn *FColumn = nullptr;
    int FIndex = 0;
    TAlignmentH FAlignmentH = mahLeft;
    TAlignmentV FAlignmentV = mavTop;
    QColor FBackColor;
    QColor FFontColor;
    TEditCharCase FCharCase = ecNormal;
    QDialog *FDlgForm = nullptr;
    TProgressBarOrientation FProgressOrient = pbHorizontal;
    TAlignment FCheckAlignment = taRightJustify;
    platform::TDateTime FMaxDate;
    platform::TDateTime FMinDate = 0;
    QString FDTFormat;
    QString FDTTextFormat;
    TDateTimeKind FDTKind = dtkDate;
    TDTDateMode FDateMode = dmComboBox;
    TDTDateFormat FDateFormat = dfShort;
    TDTCalAlignment FCalAlignment = dtaLeft;
    int FIndentH = 2;
    int FIndentV = 2;
    int FMaxValue = 0;
    int FMinValue = 0;
    int FIncrement = 1;
    int FMaxLength = 0;
    int FItemIndex = -1;
    int FTag = 0;
    int FProgress = 0;
    int FDlgBtnWidth = 18;
    bool FEnabled = true;
    bool FReadOnly = false;
    bool FSpinWrap = false;
    bool FUseEditText = false;
    bool FProgressSmooth = false;
    bool FChecked = false;
    QChar FPasswordChar;
};

// The cells of one column; item i is the cell of row i.
class TMultiCellsList
{
public:
    explicit TMultiCellsList(TMultiColumn *column);
    virtual ~TMultiCellsList();
    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises "List index out of bounds (%d)" outside 0..Count-1.
    TMultiCell *GetItem(int index) const;
    void SetItem(int index, const TMultiCell *value);
    TMultiCell *Add();
    void DeleteLast();

    TMultiGrid *FGrid;
    TMultiColumn *FColumn;

private:
    std::vector<std::unique_ptr<TMultiCell>> FItems;
};

class TMultiColumn
{
public:
    explicit TMultiColumn(TMultiCollection *Collection);
    virtual ~TMultiColumn();
    TMultiColumn(const TMultiColumn &) = delete;
    TMultiColumn &operator=(const TMultiColumn &) = delete;

    void Assign(const TMultiColumn &source);
    int Index() const { return FIndex; }
    TMultiCellsList *MultiCellsList() const { return FMultiCellsList.get(); }
    TMultiGrid *Grid() const { return FGrid; }

    int Tag() const { return FTag; }
    void SetTag(int value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    // True while at least one cell of the column is enabled.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);

private:
    friend class TMultiCell;
    friend class TMultiCollection;
    friend class TMultiCellsList;
    std::unique_ptr<TMultiCellsList> FMultiCellsList;
    TMultiGrid *FGrid;
    int FIndex = 0;
    int FTag = 0;
    bool FReadOnly = false;
    bool FEnabled = true;
    int FEnabledCount = 0; // cells of the column that are enabled
};

class TMultiCollection
{
public:
    explicit TMultiCollection(TMultiGrid *grid);
    virtual ~TMultiCollection();
    int Count() const { return static_cast<int>(FItems.size()); }
    TMultiColumn *GetItem(int index) const;
    void SetItem(int index, const TMultiColumn *value);
    TMultiColumn *Add();
    void DeleteLast();

    TMultiGrid *FGrid;

private:
    std::vector<std::unique_ptr<TMultiColumn>> FItems;
};

// What drawing a cell computes: where and in which colours.
struct TCellLook
{
    bool Visible = false;      // the cell has a rectangle on screen
    TRect Rect;                // the cell's rectangle
    int TextX = 0;             // left of the text
    int TextY = 0;             // top of the text
    int TextWidth = 0;
    int TextHeight = 0;
    QColor Background;
    QColor TextColor;
    bool Highlighted = false;
    bool FocusRect = false;    // the focus rectangle is drawn
};

class TMultiGrid : public TDrawGrid
{
    Q_OBJECT
public:
    explicit TMultiGrid(QWidget *parent = nullptr);
    ~TMultiGrid() override;

    // Cells(ACol, ARow): null when either index is negative; an index at or
    // beyond ColCount or RowCount raises "List index out of bounds (%d)".
    TMultiCell *Cells(int ACol, int ARow) const;
    TMultiCell *GetCells(int ACol, int ARow) const { return Cells(ACol, ARow); }
    void SetCells(int ACol, int ARow, const TMultiCell *value);
    TMultiColumn *Column(int ACol) const;
    TMultiColumn *GetColumn(int ACol) const { return Column(ACol); }
    void SetColumn(int ACol, const TMultiColumn *value);
    TMultiCollection *GetMultiCollection() const { return FMultiCollection; }
    void SetMultiCollection(TMultiCollection *value) { FMultiCollection = value; }

    int ColCount() const override { return TDrawGrid::ColCount(); }
    void SetColCount(int Value) override;
    int RowCount() const override { return TDrawGrid::RowCount(); }
    void SetRowCount(int Value) override;

    QColor BackColor() const { return FBackColor; }
    void SetBackColor(const QColor &value);
    TAlignmentH AlignmentH() const { return FAlignmentH; }
    void SetAlignmentH(TAlignmentH value);
    TAlignmentV AlignmentV() const { return FAlignmentV; }
    void SetAlignmentV(TAlignmentV value);
    int IndentH() const { return FIndentH; }
    void SetIndentH(int value);
    int IndentV() const { return FIndentV; }
    void SetIndentV(int value);
    int Tag() const { return FTag; }
    void SetTag(int value);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool value);
    bool HideFocus() const { return FHideFocus; }
    void SetHideFocus(bool value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    QString EditorText() const;
    void SetEditorText(const QString &value);
    QString GetEditorText() const { return EditorText(); }

    // Empties the texts of the non-fixed cells.
    void Clear();
    // Hides the button and the three editors.
    void HideControls();
    // Opens the current combo cell's list / runs the dialog button's action.
    void DropDownMouseDown();
    void DlgBtnMouseDown();

    // The selection test of the grid: places the cell's editor and asks
    // OnSelectCell.
    bool SelectCell(int ACol, int ARow) override;

    // Drawing of one cell and what it computes.
    void MDrawCell(QPainter &painter, int ACol, int ARow);
    TCellLook CellLook(int ACol, int ARow) const;

    // The auxiliary controls (children of the viewport).
    QPushButton *Button() const { return FButton; }
    QMenu *PopupMenu() const { return FPopupMenu; }
    TMaskEdit *Edit() const { return FEdit; }
    TWinSpinEdit *SpinEdit() const { return FSpinEdit; }
    TDateTimePicker *DateTimePicker() const { return FDateTimePicker; }
    // An edit is under way.
    bool Editing() const { return FEditing; }

    // Events.
    std::function<void(QObject *Sender)> OnEnter;
    std::function<void(QObject *Sender)> OnExit;
    std::function<void(QObject *Sender)> OnTopLeftChanged;
    std::function<void(QObject *Sender)> OnColCountChange;
    std::function<void(QObject *Sender)> OnRowCountChange;
    std::function<void(QObject *Sender)> OnBeforeClear;
    std::function<void(QObject *Sender)> OnAfterClear;
    std::function<void(QObject *Sender, TMultiCell *Cell, int ACol, int ARow, const int Value)> OnCellsTagChange;
    std::function<void(QObject *Sender, int ACol, const int Value)> OnColumnsTagChange;
    std::function<void(QObject *Sender, const int Value)> OnTagChange;
    std::function<void(QObject *Sender, int ACol, int ARow, bool &CanSelect)> OnSelectCell;
    std::function<void(QObject *Sender, int ACol, int ARow, int DlgBtnTop, int DlgBtnLeft, int DlgBtnHeight,
                       int DlgBtnWidth)>
        OnDlgShow;
    std::function<void(QObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y, int ACol, int ARow)>
        OnMouseDown;
    std::function<void(QObject *Sender, TShiftState Shift, int X, int Y, int ACol, int ARow)> OnMouseMove;
    std::function<void(QObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y, int ACol, int ARow)>
        OnMouseUp;
    std::function<void(QObject *Sender, int &Key, TShiftState Shift)> OnKeyDown;

protected:
    void DrawCell(QPainter &painter, int col, int row, const TRect &rect, TGridDrawState state) override;
    void TopLeftChanged() override;
    void KeyDown(int &key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void CurrentClamped() override;

private:
    friend class TMultiCell;
    friend class TMultiColumn;

    enum class TButtonAction { None, DropDown, Dialog };

    void SelectCellEvent(int ACol, int ARow, bool &CanSelect);
    void PlaceEditor(int ACol, int ARow);
    void EnterEvent();
    void ExitEvent();
    void FocusChanged(QWidget *old, QWidget *now);
    void EditEnter();
    void EditExit();
    void SpinExit();
    void SpinBtnClick();
    void DateTimeExit();
    void ListClick(const QString &caption);
    void EditKeyDown(int &key);
    void SpinKeyDown(int &key);
    void DateTimeKeyDown(int &key);
    void FocusEditor(QWidget *editor);
    void Commit(const QString &text);
    QString DateTimeEditorText(const TMultiCell *cell) const;
    void RemoveFocusFromEditors();
    QWidget *EditorOf(QWidget *w) const; // the editor that w is or is part of
    TCellLook CellLookAt(int ACol, int ARow, const TRect &rect) const;
    // The part of a cell its text is placed in: the whole cell, or, under a
    // shown button or editor, the part left of the button or of the editor's
    // arrows.
    TRect TextRoom(int ACol, int ARow, const TRect &rect) const;
    void MDrawCellAt(QPainter &painter, int ACol, int ARow, const TRect &rect);

    QPushButton *FButton = nullptr;
    QMenu *FPopupMenu = nullptr;
    TMaskEdit *FEdit = nullptr;
    TWinSpinEdit *FSpinEdit = nullptr;
    TDateTimePicker *FDateTimePicker = nullptr;
    TMultiCollection *FMultiCollection = nullptr;
    QColor FBackColor;
    TAlignmentH FAlignmentH = mahLeft;
    TAlignmentV FAlignmentV = mavTop;
    int FIndentH = 2;
    int FIndentV = 2;
    int FTag = 0;
    bool FEditing = false;
    bool FHideSelection = false;
    bool FHideFocus = false;
    bool FReadOnly = false;

    TButtonAction FButtonAction = TButtonAction::None;
    int FEditorCol = -1;        // the cell the editor or button was last placed over
    int FEditorRow = -1;
    bool FHiding = false;       // HideControls is moving the focus away from an editor
    bool FFocusInside = false;  // the window's focus is in the grid or its editors
    QMetaObject::Connection FFocusConnection;
};

// The date or time in a cell's text format ("dd/mm/yyyy" or "h:nn:ss" when
// the cell has none).
QString CellDateTimeFormat(const TMultiCell &cell);
