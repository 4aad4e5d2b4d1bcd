#pragma once

#include <QString>

#include "core/digest.h"
#include "goods/goods_item.h"

namespace prunko {

// The picture a goods item is shown with: pic_url_2 when set.
inline QString PictureUrl(const GoodsItem& goods) { return goods.pic_url_2.isEmpty() ? goods.pic_url : goods.pic_url_2; }

// Where the picture of `url` is cached, by the picture worker and the
// senders alike.
inline QString PictureFile(const QString& temp_dir, const QString& url) {
  return temp_dir + Md5Hex(url) + QStringLiteral(".jpg");
}

}  // namespace prunko
