/*
 * Builds the wrong-arguments report: a group box with a fixed explanation, shrunk by FitText until
 * it fits, and a read-only two-column grid of key names and error counts. The grid always ends in
 * one empty row after the header and any entries. ClearEntries resets it to that, AddEntry fills
 * the empty row and appends another, and EntryCount leaves out the header and the empty row.
 * ShowModal centres the window and runs it modally.
 */
#include "dialogs/untWrongArgs.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "dialogs/DialogLook.h"
#include "grid/Tmultigrid.h"
#include "platform/Application.h"
#include "platform/ProgramFont.h"
#include "platform/UiHooks.h"

TfrmWrongArgs *frmWrongArgs = nullptr;

namespace {

// Makes a word-wrapped label's text fit its fixed area: where the screen's
// font is wider than the window was laid out for, the font gets smaller.
void FitText(QLabel &label)
{
    QFont font = label.font();
    // Starts at the current pixel size and steps down one pixel at a time; when no size fits, the
    // loop ends having set 7 pixels, the last size it tries.
    for (int size = QFontInfo(font).pixelSize(); size > 6; --size) {
        font.setPixelSize(size);
        // The 10000-pixel-high area lets the wrapped text grow downward, so its height can be
        // compared with the label's.
        const QRect needed = QFontMetrics(font).boundingRect(
            QRect(0, 0, label.width(), 10000), Qt::AlignCenter | Qt::TextWordWrap, label.text());
        // Stops at the first size whose wrapped text fits both the label's width and its height.
        if (needed.height() <= label.height() && needed.width() <= label.width())
            break;
    }
    label.setFont(font);
}

} // namespace

TfrmWrongArgs::TfrmWrongArgs(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmWrongArgs"));
    setWindowTitle(QStringLiteral("Недопустимые аргументы"));
    setModal(true);
    setFixedSize(281, 327);
    setFont(platform::ProgramFont());

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 4, 265, 101);

    lblMsg = new QLabel(GroupBox1);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setGeometry(6, 10, 252, 87);
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);

    mgdWrongArgs = new TMultiGrid(this);
    mgdWrongArgs->setObjectName(QStringLiteral("mgdWrongArgs"));
    mgdWrongArgs->setGeometry(8, 112, 265, 174);
    // Two columns, key and count; one fixed header row and one empty row for AddEntry to fill.
    mgdWrongArgs->SetColCount(2);
    mgdWrongArgs->SetFixedCols(0);
    mgdWrongArgs->SetRowCount(2);
    mgdWrongArgs->SetFixedRows(1);
    mgdWrongArgs->SetDefaultRowHeight(20);
    mgdWrongArgs->SetColWidths(0, 179);
    mgdWrongArgs->SetColWidths(1, 65);
    mgdWrongArgs->SetOptions(goFixedHorzLine);
    mgdWrongArgs->SetScrollBars(ssVertical);
    mgdWrongArgs->SetAlignmentH(mahCenter);
    mgdWrongArgs->SetAlignmentV(mavCenter);
    mgdWrongArgs->SetHideSelection(true);
    mgdWrongArgs->SetHideFocus(true);
    mgdWrongArgs->SetReadOnly(true);
    // The grid takes no focus, so the OK button keeps it.
    mgdWrongArgs->setFocusPolicy(Qt::NoFocus);

    btnClose = new QPushButton(QStringLiteral("OK"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(105, 296, 70, 21);
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, [this] { platform::Guarded([this] { btnCloseClick(); }); });

    // FormCreate fills the header and the message, so it runs after the grid and the label exist.
    FormCreate();
}

TfrmWrongArgs::~TfrmWrongArgs()
{
    if (frmWrongArgs == this)
        frmWrongArgs = nullptr;
}

QString TfrmWrongArgs::MessageText()
{
    return QStringLiteral(
        "В некоторых формулах присутствуют аргументы, не соответствующие типам шлейфов "
        "(например,  состояние \"пожар\" для логического шлейфа). Для дальнейшей работы "
        "необходимо исправить логические формулы перечисленных ключей или изменить тип "
        "соответствующих шлейфов.");
}

void TfrmWrongArgs::FormCreate()
{
    mgdWrongArgs->Cells(0, 0)->SetText(QStringLiteral("Ключ"));
    mgdWrongArgs->Cells(1, 0)->SetText(QStringLiteral("Ошибок"));
    lblMsg->setText(MessageText());
    lblMsg->setToolTip(MessageText());
    FitText(*lblMsg);
}

void TfrmWrongArgs::ClearEntries()
{
    mgdWrongArgs->Clear();
    // The row count goes back to the header and one empty row.
    mgdWrongArgs->SetRowCount(2);
}

void TfrmWrongArgs::AddEntry(const QString &keyName, int wrongArgs)
{
    // The last row is always the empty one: after two entries the grid has 4 rows, so the third
    // key goes into row 3 and the count becomes 5.
    const int row = mgdWrongArgs->RowCount() - 1;
    mgdWrongArgs->Cells(0, row)->SetText(keyName);
    mgdWrongArgs->Cells(1, row)->SetText(QString::number(wrongArgs));
    mgdWrongArgs->SetRowCount(row + 2);
}

int TfrmWrongArgs::EntryCount() const
{
    // The header and the trailing empty row are no entries: 2 rows give 0, 5 rows give 3.
    return mgdWrongArgs->RowCount() - 2;
}

int TfrmWrongArgs::ShowModal()
{
    // Read-only is set again before every showing.
    mgdWrongArgs->SetReadOnly(true);
    dialogs::CentreOnScreen(*this);
    btnClose->setFocus();
    return platform::ExecModal(*this);
}

void TfrmWrongArgs::btnCloseClick()
{
    accept();
}
