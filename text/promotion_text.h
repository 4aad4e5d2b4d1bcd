#pragma once

#include <QString>

#include "goods/goods_item.h"
#include "goods/goods_manager.h"

namespace prunko {

// Reads a promotion text copied from another group or site into `goods`
// (passed in fresh): the item behind its Tao passwords and links, looked up
// through the Alimama session or the cloud service as the account's
// privilege_mode says, then the title (when `match_title`) and the
// introduction taken from the text itself. False when no item was found or
// the lookup failed; `goods` may then be partly filled.
bool ParsePromotionText(const QString& text, bool match_title, GoodsItem& goods);

// Lets the goods manager read the promotion texts it is handed (collection
// groups' messages) with ParsePromotionText, titles included.
void ConnectPromotionTextParser(GoodsManager& manager);

}  // namespace prunko
