#pragma once
#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class FrmBINTileDet;

// What the area and path dialogs share: a type list and number boxes of
// one entry of the working tile, edited by value. OK converts every box
// before it stores any; a box that does not convert stays light red and
// nothing is stored.
class TileEntryDialog : public QDialog {
    Q_OBJECT
public:
    QComboBox *typeList() const { return m_typeList; }
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

protected:
    struct Field {
        const char *name;   // the box's name
        QString caption;    // its label
        float *value;       // the entry's field
    };
    TileEntryDialog(FrmBINTileDet *owner, const QString &caption, const char *typeListName,
                    const QStringList &types, QWidget *parent);
    // Builds the boxes of the fields, fills them and chooses the type.
    void load(const std::vector<Field> &fields, int typePosition);
    QLineEdit *box(int i) const { return m_boxes.at(size_t(i)); }
    // Stores the type of the chosen position and updates the owner's list.
    virtual void storeType(int position) = 0;
    virtual void updateListItem() = 0;
    FrmBINTileDet *m_owner;

    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void cmdOK_Click();

private:
    QComboBox *m_typeList;
    std::vector<QLabel *> m_labels;
    std::vector<QLineEdit *> m_boxes;
    std::vector<float *> m_values;
};
