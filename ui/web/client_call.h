#pragma once

#include <QObject>
#include <QString>

namespace prunko {

class GoodsManager;

// The web home's window.external: the page's three calls into the program,
// reached through Qt WebChannel. The goods texts go to the pool as the
// system's narrow text; a malformed one is reported by the pool as its
// feeds' are and never added. UI thread only (the channel calls it there).
class ClientCall final : public QObject {
  Q_OBJECT
 public:
  explicit ClientCall(GoodsManager& goods, QObject* parent = nullptr);

  // The message box "您调用了CppCall".
  Q_INVOKABLE void CppCall();
  // One goods object, as the feeds write it.
  Q_INVOKABLE void AddOneGoods(const QString& goods_json, bool check_duplicate);
  // A goods-list document ({"status":…,"data":[…]}); the store's filter is
  // not applied.
  Q_INVOKABLE void AddBetchGoods(const QString& list_json, bool check_duplicate);

  // The name the page's object is registered under on the channel.
  static constexpr char kChannelName[] = "external";
  // Run in each page as its document is created: window.external with the
  // three methods, by their exact names. A call before the channel is up
  // waits for it; AddOneGoods and AddBetchGoods with fewer than two
  // arguments do nothing; the first argument is taken as a string, the
  // second as true when its number is not zero.
  static QString PageScript();

 private:
  GoodsManager& goods_;
};

}  // namespace prunko
