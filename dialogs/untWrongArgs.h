#pragma once
// The report shown when formulas use arguments that do not fit the type of
// their loop: a fixed explanation and a table of the keys concerned with the
// number of wrong arguments in each key's formula. The formula check fills
// the table (ClearEntries, AddEntry) and shows it (ShowModal).

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class TMultiGrid;

class TfrmWrongArgs : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmWrongArgs(QWidget *parent = nullptr);
    ~TfrmWrongArgs() override;

    // The explanation above the table.
    static QString MessageText();

    // Empties the table to its header and one empty row.
    void ClearEntries();
    // Writes a key's name and its count of wrong arguments into the empty
    // last row and adds a new empty row after it.
    void AddEntry(const QString &keyName, int wrongArgs);
    // Keys listed since the last ClearEntries.
    int EntryCount() const;

    // Shows the report modally, centred on the screen.
    int ShowModal();

    QGroupBox *GroupBox1;
    QLabel *lblMsg;
    TMultiGrid *mgdWrongArgs;
    QPushButton *btnClose;

    void FormCreate();
    void btnCloseClick();
};

extern TfrmWrongArgs *frmWrongArgs;
