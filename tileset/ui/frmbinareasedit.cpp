/*
 * Edits one area of the working tile in a TileEntryDialog. The constructor binds the area's
 * CenterX, CenterY and Radius to three boxes and picks the type's list position, storeType writes
 * a chosen type back, and updateListItem asks the tile window to rewrite that area's row; every
 * access goes through state().WorkingTile.
 */
#include "tileset/ui/frmbinareasedit.h"
#include "core/programstate.h"
#include "core/tileindex.h"
#include "tileset/ui/frmbintiledet.h"

namespace {

kv::TileArea &area(int32_t itemIndex)
{
    // ItemIndex counts from 1; at() throws std::out_of_range for 0 or for an index past the last
    // area.
    return kv::state().WorkingTile.Areas.at(size_t(itemIndex - 1));
}

// The list position of an area type; -1 for a code the list does not hold.
int position(int32_t type)
{
    for (int i = 0; i < 2; ++i)
        if (kv::AreaTypeFromWaterForestIndex(i) == type)
            return i;
    return -1;
}

} // namespace

FrmBINAreasEdit::FrmBINAreasEdit(FrmBINTileDet *owner, int32_t itemIndex, QWidget *parent)
    : TileEntryDialog(owner, QStringLiteral("Area Details"), "ComType",
                      {QStringLiteral("Water"), QStringLiteral("Thick Forest")}, parent),
      ItemIndex(itemIndex), ComType(typeList())
{
    kv::TileArea &a = area(ItemIndex);
    load({{"txtCenterX", QStringLiteral("CenterX"), &a.CenterX},
          {"txtCenterY", QStringLiteral("CenterY"), &a.CenterY},
          {"txtRadius", QStringLiteral("Radius"), &a.Radius}},
         position(a.Type));
    txtCenterX = box(0);
    txtCenterY = box(1);
    txtRadius = box(2);
}

void FrmBINAreasEdit::storeType(int position)
{
    area(ItemIndex).Type = kv::AreaTypeFromWaterForestIndex(position);
}

void FrmBINAreasEdit::updateListItem()
{
    int32_t index = ItemIndex;
    m_owner->UpdateAreaListItem(index);
}
