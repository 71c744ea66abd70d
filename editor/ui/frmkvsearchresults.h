#pragma once
#include <QWidget>
#include <array>
#include <cstdint>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;

namespace kv {
class SearchResultsModel;
}

// The search results: one row per post the pattern search found, with a
// tick each. A double click moves the map to the row's post; "Set All
// Selected" writes the chosen field values into every ticked post. Hides
// instead of closing.
class frmKVSearchResults : public QWidget {
    Q_OBJECT
public:
    explicit frmKVSearchResults(QWidget *parent = nullptr);
    ~frmKVSearchResults() override;

    static constexpr int kFieldCount = 5;

    // The progress bar's minimum and range (see SetPB8).
    int32_t PBMin = 0;
    int32_t PBRange = 0;

    QCheckBox *chkSelectAll;
    QTableView *ListRes;                     // "#", "X", "Y"; a tick on every row
    QFrame *Frame2;                         // the value boxes and the button
    std::array<QLabel *, kFieldCount> Label1;
    std::array<QLineEdit *, kFieldCount> Text1;  // tile, elevation, palette, X1, X2
    std::array<QCheckBox *, kFieldCount> Check1; // which of them are written
    QPushButton *Command1;                  // "Set All Selected"
    QWidget *PB8;
    // The bar's width as SetPB8 last set it, in twips (3495 is full).
    float PB8Width = 0.0f;

    kv::SearchResultsModel *results() const { return m_model; }

    // Rebuilds the list from SearchResults, every row unticked. The search
    // calls it after every scan.
    void PopulateResList();
    // Sets PB8 to value within PBMin..PBMin+PBRange.
    void SetPB8(int32_t value);

public slots:
    void ListRes_DblClick(const QModelIndex &index);
    void chkSelectAll_Click();
    void Check1_Click(int index);
    void Command1_Click();
    void Text1_Change(int index);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    template <class Step> void runOverRows(int32_t rows, const Step &step);

    kv::SearchResultsModel *m_model;
};
