#pragma once
#include "core/ui/clstooltip.h"
#include "platform/dialogs.h"

#include <QList>
#include <QWidget>
#include <cstdint>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTreeWidget;
class OutlineRect;
class TilePicture;
namespace kv {
class RenumberRule;
class TextureCache;
}

// The tile-set editor: the sets and tile slots of texture.bin as two lists,
// the sixteen pictures of the selected set with the selected tile's
// details, and the commands that change the tile set. It exists hidden from
// the start and loads (fills its lists) at its first showing.
class FrmBINTileEdit : public QWidget {
    Q_OBJECT
public:
    explicit FrmBINTileEdit(QWidget *parent = nullptr);
    ~FrmBINTileEdit() override;

    // texture.bin has unsaved changes (-1); read by the exit question.
    int16_t BinChanged = 0;
    // The selected set (from 1) and tile within it (from 0, -1 none).
    int32_t SelSet = 0;
    int16_t SelTile = -1;
    // Tiles of the set list used by no post, as the last RefreshLists counted.
    int32_t NotUsedCount = 0;
    // Scale of PB5: the commands set 100 and 0 and report percent.
    int32_t PBRange = 100;
    int32_t PBMin = 0;
    // The set chosen to be moved.
    int32_t MoveFromSet = 0;
    clsToolTip ToolTips;

    // Puts "*" in front of the caption once, sets BinChanged, enables Save.
    void NeedSave();
    // Rebuilds both lists from the tile set, selects set and tile (-1:
    // first row, no tile) and shows that set's pictures.
    void RefreshLists(int32_t set, int16_t tile);
    // The width of PB5 for value on PBMin..PBMin + PBRange.
    void SetPB5(int32_t value);
    // Makes set the selected set, shows its sixteen pictures and the details
    // of tile (-1: none).
    void RefreshTilePics(int32_t set, int16_t tile);
    // Builds TileIndex anew from the tile set, moving PB5 from fromPct to
    // toPct with one turn of the event loop per set.
    void RebuildTileIndex(int32_t fromPct, int32_t toPct);
    // Move-set mode on or off.
    void ShowMoveSetFrame(bool on);
    // Moves MoveFromSet before or after SelSet.
    void MoveSetExecute();

    // --- For the commands of this window and the windows that fill the
    // append and edit buttons ---
    // The auto-correction question (text 1 to 3). Yes and No set Auto_L2;
    // false on Cancel (or a closed box): the command ends unchanged.
    bool AskAutoCorrect(int text);
    // Runs the post walk over the map with rule, PB5 moving from fromPct to
    // toPct after each segment row with one turn of the event loop; the map
    // editor's undo steps and restore point follow. True when any post
    // changed.
    bool WalkPosts(const kv::RenumberRule &rule, int32_t fromPct, int32_t toPct);
    // While a command runs: the window is disabled and refuses its close.
    // The guard re-enables the window and hides PB5 however the command ends.
    class CommandGuard {
    public:
        explicit CommandGuard(FrmBINTileEdit *window);
        ~CommandGuard();
        CommandGuard(const CommandGuard &) = delete;
        CommandGuard &operator=(const CommandGuard &) = delete;

    private:
        FrmBINTileEdit *m_window;
    };
    bool CommandRunning() const { return m_commandDepth > 0; }
    // The steps after a command that moved tile numbers: the L2 map marked
    // changed when posts moved, the use recounted, the lists refreshed and
    // texture.bin marked changed.
    void FinishRenumbering(bool postsChanged, int32_t set, int16_t tile);

    // Controls by their design names.
    QGroupBox *FraTileSets;
    QTabBar *TabStrip1;
    QTreeWidget *ListView1; // sets
    QTreeWidget *ListView2; // tile slots, 16 per set
    QGroupBox *FraTiles;
    QList<TilePicture *> PicTile; // 0 to 15
    OutlineRect *Highlightrect;
    QGroupBox *FraTileDetails;
    QLabel *lblTileName;
    QLineEdit *txtTilename;
    QLabel *lblTileNum;
    QLabel *lblAreasPaths;
    QPushButton *cmdEditTile;
    QPushButton *cmdAppendTile;
    QPushButton *cmdDeleteTile;
    QGroupBox *FraActions;
    QLabel *PB5;
    QPushButton *cmdSaveBIN;
    QPushButton *cmdAppendSet;
    QPushButton *cmdDeleteSet;
    QPushButton *cmdOpenTerrain;
    QPushButton *cmdChangeSet;
    QComboBox *ComboSetType;
    QPushButton *cmdMoveSet;
    QPushButton *cmdOptions;
    QPushButton *cmdDeleteUnusedDDS;
    QGroupBox *FraMoveSet;
    QLabel *Label1;
    QLabel *Label2;
    QList<QRadioButton *> Option1; // 0 "Before", 1 "After"
    QPushButton *cmdMoveCancel;
    QPushButton *cmdMoveOK;
    QPushButton *cmdDocs;

    // The hover text of picture i as the last mouse move over it set it.
    QString HoverText(int i) const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void cmdSaveBIN_Click();
    void cmdAppendSet_Click();
    void cmdAppendTile_Click();
    void cmdEditTile_Click();
    void cmdDeleteSet_Click();
    void cmdDeleteTile_Click();
    void cmdChangeSet_Click();
    void cmdMoveSet_Click();
    void cmdMoveCancel_Click();
    void cmdMoveOK_Click();
    void Option1_Click(int index);
    void cmdOptions_Click();
    void cmdOpenTerrain_Click();
    void cmdDeleteUnusedDDS_Click();
    void cmdDocs_Click();
    void ListView1_Click();
    void ListView2_Click();
    void TabStrip1_Click(int index);
    void PicTile_Click(int index);
    void PicTile_MouseMove(int index);
    void cmdAppendSet_MouseMove();
    void cmdAppendTile_MouseMove();

private:
    void buildSets();
    void buildTiles();
    void buildDetails();
    void buildActions();
    void buildMoveSet();
    void Form_Load();
    void showTileDetails(int32_t base, int16_t tile, bool frameOnEmpty);
    void placeHighlight(int16_t tile);
    void updateMovePosition();
    void selectListRow(QTreeWidget *list, int row);
    int pictureIndex(const QObject *object) const; // -1: not a picture
    // Whether the commands that need a selected set can run.
    void enableSetCommands();

    bool m_loaded = false;
    int m_commandDepth = 0;
    std::unique_ptr<kv::TextureCache> m_textures; // the pictures' day textures
};
