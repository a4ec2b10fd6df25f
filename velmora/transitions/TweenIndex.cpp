/*
 * Maps each object target to a doubly linked chain of its listed tweens in list order, while all
 * targets that are not objects share the primitives_ chain. Object chains live in an
 * open-addressing table with linear probing. The table's size is always a power of two (64, then
 * doubled), and it is kept at most half full, so every probe run ends at an empty slot. link
 * creates a chain on demand and unlink erases it when its last tween leaves, so used_ counts
 * exactly the non-empty object chains.
 */
#include "velmora/transitions/TweenList.h"

namespace velmora::transitions {

size_t TweenIndex::home(const void* key) const {
    uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 20) & (table_.size() - 1);
}

TweenIndex::Chain* TweenIndex::find(const void* key) {
    if (table_.empty()) return nullptr;
    const size_t mask = table_.size() - 1;
    for (size_t i = home(key);; i = (i + 1) & mask) {
        if (table_[i].key == key) return &table_[i];
        if (!table_[i].key) return nullptr;
    }
}

void TweenIndex::grow() {
    std::vector<Chain> old;
    old.swap(table_);
    table_.assign(old.empty() ? 64 : old.size() * 2, Chain{});
    const size_t mask = table_.size() - 1;
    for (const Chain& c : old) {
        if (!c.key) continue;
        size_t i = home(c.key);
        while (table_[i].key) i = (i + 1) & mask;
        table_[i] = c;
    }
}

TweenIndex::Chain& TweenIndex::insert(const void* key) {
    // Grows before this insert would pass half full. For example, with 64 slots and 32 used,
    // (33)*2 = 66 > 64, so the table doubles to 128; an empty table grows to 64.
    if ((used_ + 1) * 2 > table_.size()) grow();
    const size_t mask = table_.size() - 1;
    size_t i = home(key);
    while (table_[i].key) {
        if (table_[i].key == key) return table_[i];
        i = (i + 1) & mask;
    }
    table_[i].key = key;
    ++used_;
    return table_[i];
}

// Backward-shift deletion keeps every probe sequence unbroken without tombstones.
void TweenIndex::erase(Chain& chain) {
    const size_t mask = table_.size() - 1;
    // The chain must be an element of table_ and never primitives_, because its slot index is
    // computed from its address.
    size_t hole = static_cast<size_t>(&chain - table_.data());
    for (size_t j = (hole + 1) & mask; table_[j].key; j = (j + 1) & mask) {
        size_t k = home(table_[j].key);
        // An entry stays when its home k lies cyclically in (hole, j], since moving it in front of
        // its home would hide it from find. For example, with hole 5 and j 7, home 6 stays, while
        // home 4 moves into slot 5 and slot 7 becomes the hole. When the run wraps, as with hole
        // 62 and j 1, the entry stays for k above 62 or at most 1.
        bool stays = hole <= j ? (hole < k && k <= j) : (hole < k || k <= j);
        if (stays) continue;
        table_[hole] = table_[j];
        hole = j;
    }
    table_[hole] = Chain{};
    --used_;
}

void TweenIndex::link(TweenListObj& tween) {
    const void* key = keyOf(tween);
    Chain& chain = key ? insert(key) : primitives_;
    // A new tween goes last; one whose target changed goes back to its place in list order.
    TweenListObj* before = chain.tail;
    while (before && before->listOrder_ > tween.listOrder_) before = before->indexPrev_;
    TweenListObj* after = before ? before->indexNext_ : chain.head;
    tween.indexPrev_ = before;
    tween.indexNext_ = after;
    if (before)
        before->indexNext_ = &tween;
    else
        chain.head = &tween;
    if (after)
        after->indexPrev_ = &tween;
    else
        chain.tail = &tween;
}

void TweenIndex::unlink(TweenListObj& tween) {
    const void* key = keyOf(tween);
    // keyOf reads the current target, so a tween must be unlinked before its target changes. If no
    // chain is found, the tween's links are left untouched.
    Chain* chain = key ? find(key) : &primitives_;
    if (!chain) return;
    if (tween.indexPrev_)
        tween.indexPrev_->indexNext_ = tween.indexNext_;
    else
        chain->head = tween.indexNext_;
    if (tween.indexNext_)
        tween.indexNext_->indexPrev_ = tween.indexPrev_;
    else
        chain->tail = tween.indexPrev_;
    tween.indexPrev_ = tween.indexNext_ = nullptr;
    if (!chain->head && key) erase(*chain);
}

TweenListObj* TweenIndex::head(const void* key) const {
    if (!key) return primitives_.head;
    const Chain* chain = find(key);
    return chain ? chain->head : nullptr;
}

void TweenIndex::clear() {
    for (Chain& c : table_) c = Chain{};
    used_ = 0;
    primitives_ = Chain{};
}

}  // namespace velmora::transitions
