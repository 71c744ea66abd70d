#pragma once
#include "core/searchcriteria.h"

#include <QDialog>
#include <array>
#include <cstdint>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Search For a Tile...": the pattern of the tile search, conditions on the
// five fields of a post and of its eight neighbours. The nine position boxes
// stand where the positions lie on the map; clicking one edits it in the
// boxes at the right. Created once, hidden between uses, so the pattern
// stays for the run.
class frmKVSearchOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmKVSearchOptions(QWidget *parent = nullptr);

    static constexpr int32_t kEditedColor = 0xC0FFC0; // 0x00BBGGRR
    static constexpr int32_t kOtherColor = 0xC0FFFF;

    int16_t SelectedRow() const { return m_selectedRow; }

    // Commits the edit boxes into the edited position, then edits index.
    void SelectRow(int index);
    // The edit boxes' texts, normalised, into the edited position's labels
    // and back into the boxes.
    void CommitRow();

    std::array<QFrame *, kv::kSearchPositions> Frame1{};
    std::array<QLabel *, kv::kSearchPositions> lblTile{};
    std::array<QLabel *, kv::kSearchPositions> lblElv{};
    std::array<QLabel *, kv::kSearchPositions> lblPal{};
    std::array<QLabel *, kv::kSearchPositions> lblX1{};
    std::array<QLabel *, kv::kSearchPositions> lblX2{};

    QGroupBox *Frame2;
    QLineEdit *Text1; // tile
    QLineEdit *Text2; // elevation
    QLineEdit *Text3; // palette
    QLineEdit *Text4; // X1
    QLineEdit *Text5; // X2
    QLabel *lblUseAt;
    QPushButton *cmdClearAll;
    QPushButton *cmdSearch;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void cmdClearAll_Click();
    void cmdSearch_Click();

private:
    void Form_Load();
    std::array<QLabel *, 5> labelsOf(int position) const;
    std::array<QLineEdit *, 5> boxes() const;
    int positionOf(const QObject *watched) const;

    int16_t m_selectedRow = 0;
};

namespace modFileManip {

// Scans the loaded map with the pattern in kv::state().SearchCriteria, the
// main control window's bar showing the rows; the results replace
// kv::state().SearchResults and fill the results window, which is shown.
// Does nothing while another search or results list command runs.
void SearchTerrain();

} // namespace modFileManip
