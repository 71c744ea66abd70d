#pragma once
#include "editor/heightcolortable.h"

#include <QDialog>
#include <cstdint>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// "Height Color Selection": the modal dialog in which the user chooses one
// colour for all heights or edits the table of height bands. It edits a
// working copy and applies it, the choice and the single colour only on
// OK, then redraws the map. Create one for each use.
class FrmKVHeightCols : public QDialog {
    Q_OBJECT
public:
    explicit FrmKVHeightCols(QWidget *parent = nullptr);

    QRadioButton *Option1_0; // "Use One Color For All Heights"
    QRadioButton *Option1_1; // "Use A Color Table For Heights"
    QPushButton *cmdDefCol;
    QTreeWidget *ListView1;
    QLineEdit *txtMin;
    QLineEdit *txtMax;
    QPushButton *cmdCol;
    QPushButton *cmdAdd;
    QPushButton *cmdChange;
    QPushButton *cmdDelete;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    // The working copy (tests).
    const kv::HeightColorTable &table() const { return m_table; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void cmdAdd_Click();
    void cmdChange_Click();
    void cmdDelete_Click();
    void cmdCol_Click();
    void cmdDefCol_Click();
    void ListView1_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void Form_Load();
    void RefreshList(int32_t row);
    void showSelectedRow();
    std::optional<kv::HeightColorEntry> editedRow();

    kv::HeightColorTable m_table;
};
