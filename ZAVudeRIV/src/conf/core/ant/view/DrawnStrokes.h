#pragma once
// What the annotation bitmap holds: the records drawn onto it from clear, in order. The page's
// records, when they are to be drawn again, are compared with it, so that only what changed is
// drawn: nothing when the page only moved or was uncovered, the new records when some arrived,
// the rows of the removed ones when some went.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPdu.h"

class DrawnStrokes {
 public:
  using Records = std::vector<std::shared_ptr<const CAntObjPdu>>;

  struct Change {
    enum Kind { kNone, kAppended, kRemoved, kWhole };
    Kind kind = kWhole;
    // kAppended: the page's records from this index on are not drawn yet.
    size_t firstNew = 0;
    // kRemoved: the drawn records the page no longer holds; the others keep their order.
    Records removed;
  };

  // The bitmap was cleared: it holds no record.
  void clear();
  // Something the list does not describe was drawn into the bitmap.
  void forget();
  bool known() const { return known_; }
  const Records& records() const { return records_; }
  void append(std::shared_ptr<const CAntObjPdu> aRecord);
  void assign(Records aRecords);
  bool holdsKind(int32_t aKind) const;

  // What drawing the page's records needs, given what the bitmap holds.
  Change compare(const Records& aPage) const;

  // Whether two records draw alike: the fields drawing reads.
  static bool SameDrawing(const CAntObjPdu& aFirst, const CAntObjPdu& aSecond);

 private:
  static bool Same(const std::shared_ptr<const CAntObjPdu>& aFirst, const std::shared_ptr<const CAntObjPdu>& aSecond);

  Records records_;
  bool known_ = true;
};
