/*
 * Edits one path of the working tile in a TileEntryDialog. The constructor binds StartX, StartY,
 * EndX, EndY and Width to five boxes in that order, so box(0) to box(4) follow it, and picks the
 * type's position among the four names. storeType maps a chosen position back to a type code, and
 * updateListItem asks the tile window to rewrite the path's row.
 */
#include "tileset/ui/frmbinpathedit.h"
#include "core/programstate.h"
#include "core/tileindex.h"
#include "tileset/ui/frmbintiledet.h"

namespace {

kv::TilePath &path(int32_t itemIndex)
{
    // ItemIndex counts from 1; at() throws std::out_of_range for 0 or for an index past the last
    // path.
    return kv::state().WorkingTile.Paths.at(size_t(itemIndex - 1));
}

// The list position of a path type; -1 for a code the list does not hold.
int position(int32_t type)
{
    for (int i = 0; i < 4; ++i)
        if (kv::PathTypeFromIndex(i) == type)
            return i;
    return -1;
}

} // namespace

FrmBINPathEdit::FrmBINPathEdit(FrmBINTileDet *owner, int32_t itemIndex, QWidget *parent)
    : TileEntryDialog(owner, QStringLiteral("Path Details"), "ComPathType",
                      {QStringLiteral("River"), QStringLiteral("Road"), QStringLiteral("RailRoad"),
                       QStringLiteral("Bridge")},
                      parent),
      ItemIndex(itemIndex), ComPathType(typeList())
{
    kv::TilePath &p = path(ItemIndex);
    load({{"txtStartX", QStringLiteral("StartX"), &p.StartX},
          {"txtStartY", QStringLiteral("StartY"), &p.StartY},
          {"txtEndX", QStringLiteral("EndX"), &p.EndX},
          {"txtEndY", QStringLiteral("EndY"), &p.EndY},
          {"txtWidth", QStringLiteral("Width"), &p.Width}},
         position(p.Type));
    txtStartX = box(0);
    txtStartY = box(1);
    txtEndX = box(2);
    txtEndY = box(3);
    txtWidth = box(4);
}

void FrmBINPathEdit::storeType(int position)
{
    path(ItemIndex).Type = kv::PathTypeFromIndex(position);
}

void FrmBINPathEdit::updateListItem()
{
    int32_t index = ItemIndex;
    m_owner->UpdatePathListItem(index);
}
