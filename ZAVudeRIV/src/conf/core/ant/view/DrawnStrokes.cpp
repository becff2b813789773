/*
 * Keeps an ordered account of what has been drawn and works out the least drawing that brings a
 * page's records up to date. The account is either known or not: clear and assign make it known,
 * forget makes it unknown, and while it is unknown append drops its record and compare asks for
 * the whole page. compare matches records from the front and then tests whether the rest differs
 * only by removals.
 */
#include "ZAVudeRIV/src/conf/core/ant/view/DrawnStrokes.h"

#include <algorithm>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPduText.h"

void DrawnStrokes::clear() {
  records_.clear();
  known_ = true;
}

void DrawnStrokes::forget() {
  records_.clear();
  known_ = false;
}

void DrawnStrokes::append(std::shared_ptr<const CAntObjPdu> aRecord) {
  if (known_) records_.push_back(std::move(aRecord));
}

void DrawnStrokes::assign(Records aRecords) {
  records_ = std::move(aRecords);
  known_ = true;
}

bool DrawnStrokes::holdsKind(int32_t aKind) const {
  // False for every kind after forget, since the list is then empty whatever the bitmap shows.
  return std::any_of(records_.begin(), records_.end(), [&](const auto& aRecord) { return aRecord->GetType() == aKind; });
}

bool DrawnStrokes::SameDrawing(const CAntObjPdu& aFirst, const CAntObjPdu& aSecond) {
  if (aFirst.GetType() != aSecond.GetType() || aFirst.GetWidth() != aSecond.GetWidth() ||
      aFirst.GetColor() != aSecond.GetColor() || !(aFirst.GetEndPoint() == aSecond.GetEndPoint()) ||
      aFirst.GetText() != aSecond.GetText() || aFirst.GetPoints() != aSecond.GetPoints()) {
    return false;
  }
  const auto* firstText = dynamic_cast<const CAntObjPduText*>(&aFirst);
  const auto* secondText = dynamic_cast<const CAntObjPduText*>(&aSecond);
  // A text record and a plain one differ even when their shared fields agree.
  if ((firstText == nullptr) != (secondText == nullptr)) return false;
  return firstText == nullptr ||
         (firstText->GetContent() == secondText->GetContent() && firstText->GetTextRect() == secondText->GetTextRect());
}

bool DrawnStrokes::Same(const std::shared_ptr<const CAntObjPdu>& aFirst, const std::shared_ptr<const CAntObjPdu>& aSecond) {
  // Records never change once made, so one record is always drawn alike.
  return aFirst == aSecond || SameDrawing(*aFirst, *aSecond);
}

DrawnStrokes::Change DrawnStrokes::compare(const Records& aPage) const {
  Change change;
  // A fresh Change says kWhole, which is the answer while the account is unknown.
  if (!known_) return change;
  size_t common = 0;
  while (common < records_.size() && common < aPage.size() && Same(records_[common], aPage[common])) ++common;
  if (common == records_.size()) {
    change.kind = common == aPage.size() ? Change::kNone : Change::kAppended;
    change.firstNew = common;
    return change;
  }
  // The page may be what is drawn with some records taken out, the others in their order.
  size_t page = common;
  // Drawn A B C against page A C: B goes into removed, C matches, the page is used up, so
  // kRemoved. Against A C D, D is left over and the answer stays kWhole.
  for (size_t drawn = common; drawn < records_.size(); ++drawn) {
    if (page < aPage.size() && Same(records_[drawn], aPage[page])) {
      ++page;
    } else {
      change.removed.push_back(records_[drawn]);
    }
  }
  if (page == aPage.size()) {
    change.kind = Change::kRemoved;
  } else {
    change.removed.clear();
  }
  return change;
}
