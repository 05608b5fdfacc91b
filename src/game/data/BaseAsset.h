// A catalogue of unlockable items kept as configuration data, with one current (selected) item.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "game/data/Notification.h"
#include "game/data/SaveData.h"

template <class T>
class BaseAsset {
    static_assert(std::is_base_of_v<SaveData, T>, "catalogue items derive from SaveData");

  public:
    BaseAsset() = default;
    BaseAsset(const BaseAsset&) = default;
    BaseAsset& operator=(const BaseAsset&) = default;
    BaseAsset(BaseAsset&&) noexcept = default;
    BaseAsset& operator=(BaseAsset&&) noexcept = default;
    virtual ~BaseAsset() = default;

    // The items in catalogue order.
    std::vector<T> list;
    // Star-price settings of the content tools.
    std::int32_t unlockStarBase = 1;
    float unlockStarScale = 0.5f;

    // Raised with (current item, unlocked items) when the current item changes. Class-level:
    // one per item type, cleared when a world is torn down.
    static inline Notification<T*, const std::vector<T*>&> OnChanged;

    // The current item: the last item in list order that is selected and unlocked; failing that
    // the first item, which is then marked unlocked and selected. Null for an empty list.
    T* Current() {
        if (T* cached = CachedCurrent(); !cached || cached->name.empty()) {
            current_ = -1;
            for (size_t i = list.size(); i-- > 0;) {
                if (list[i].isSelected && list[i].isUnlocked) {
                    current_ = static_cast<std::ptrdiff_t>(i);
                    break;
                }
            }
        }
        if (T* cached = CachedCurrent(); cached && !cached->name.empty()) return cached;
        if (list.empty()) {
            current_ = -1;
            return nullptr;
        }
        current_ = 0;
        list[0].isUnlocked = true;
        list[0].isSelected = true;
        return &list[0];
    }

    // Makes `value` (an item of `list`, or null) current: the old current item loses its
    // selection and OnChanged is raised. Setting the item that is already current does nothing.
    // A pointer that is not an item of this catalogue is ignored.
    void SetCurrent(T* value) {
        std::ptrdiff_t next = -1;
        if (value) {
            next = IndexOf(value);
            if (next < 0) return;
        }
        T* old = CachedCurrent();
        if (old == value) return;
        if (old) old->isSelected = false;
        current_ = next;
        if (T* now = CachedCurrent()) now->isSelected = true;
        SetChanged(CachedCurrent());
    }

    // The unlocked items with a price of at least 0, in list order.
    std::vector<T*> unlockedList() {
        std::vector<T*> out;
        for (T& item : list)
            if (item.isUnlocked && item.unlockPrice >= 0) out.push_back(&item);
        return out;
    }

    // The first item in list order whose index is greater than `index`; null when none is.
    T* GetNext(std::int32_t index) {
        for (T& item : list)
            if (item.index > index) return &item;
        return nullptr;
    }

    // Clears the counters and selections; only the first item stays unlocked.
    virtual void ResetData() {
        for (size_t i = 0; i < list.size(); ++i) {
            T& item = list[i];
            item.count = 0;
            item.countHit = 0;
            item.unlockPay = 0;
            item.isSelected = false;
            item.isUnlocked = i == 0;
        }
        current_ = -1;
    }

    // Raises OnChanged for `item` when anyone listens.
    void SetChanged(T* item) {
        if (!OnChanged.HasListeners()) return;
        OnChanged.Invoke(item, unlockedList());
    }

  protected:
    T* CachedCurrent() {
        if (current_ < 0 || static_cast<size_t>(current_) >= list.size()) return nullptr;
        return &list[static_cast<size_t>(current_)];
    }
    std::ptrdiff_t IndexOf(const T* item) const {
        if (list.empty() || item < list.data() || item >= list.data() + list.size()) return -1;
        return item - list.data();
    }

  private:
    // Position of the cached current item in `list`; -1 when none is cached. Not configuration:
    // it starts empty in every run and is rebuilt on first read.
    std::ptrdiff_t current_ = -1;
};
