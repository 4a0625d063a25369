#pragma once
#include "foundation/core/zuDataList.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class zuMetaEnum;

// One statistic a host publishes: its id within its group, the counter it keeps (a plain 64-bit
// value the host owns and updates), and how the counter is read.
struct zuStatisticData {
    int id;
    int64_t* counter;
    // The counter grows over time (events, time spent) rather than holding a level: a sample shows
    // what it gained since the previous sample.
    bool accumulates;
    // The counter holds timer ticks; it is printed in milliseconds.
    bool isTime;
    // The counter is set back to zero once sampled (for counters the host only ever adds to).
    bool resetOnSample;
};

template <> struct ZU_CORE_API zuFieldTraits<zuStatisticData> {
    static constexpr zuFieldKind kind = zuFieldKind::Compound;
    static void describe(zuMetaField* f);
};

// The statistics of one group, as the host fills them. Made with its entries, from the statistics
// pool unless another is given: create(10) then set(i, {...}).
class ZU_CORE_API zuStatisticDataList : public zuTDataList<zuStatisticData> {
    ZU_DECLARE_CLASS_(zuStatisticDataList, zuDataList, ZU_NO_FIELDS)
public:
    static zuSmartPointer<zuStatisticDataList> create(uint32_t count, zuMemoryPool* pool = nullptr);
};

// How printed statistics are laid out: one "name: value" line each, or one comma-separated row per
// sample (with formatColumnHeader giving the names in the same order).
enum class zuStatisticStyle { Lines, Columns };

// The process-wide statistics facility: a clock, and the groups hosts register. A group has an id,
// covers statistics 0 .. count - 1 and reads them from the host's list, which the context holds by
// reference until the group is unregistered. Names come from the group's meta enum when it has one
// (the name of the statistic's id), else they are "<group>.<id>".
class ZU_CORE_API zuStatisticContext {
public:
    // The statistics clock, in timer ticks (microseconds).
    static int64_t getCurrentTime();
    // The pool statistic lists are made from.
    static zuMemoryPool* getMemoryPool();

    // False (and reported) for a group id already in use, a null list, or an entry whose id is
    // outside 0 .. statisticCount - 1 or that has no counter.
    bool registerGroup(int groupId, int statisticCount, zuStatisticDataList* list,
                       const char* groupName = nullptr, zuMetaEnum* statisticNames = nullptr);
    // Releases the group's list; false when there is no such group.
    bool unregisterGroup(int groupId);
    bool hasGroup(int groupId) const { return findGroup(groupId) != nullptr; }
    int getGroupCount() const { return static_cast<int>(_groups.size()); }

    // The record of a statistic, or null when no registered group has it.
    const zuStatisticData* findStatistic(int groupId, int id) const;
    // The counter's current value; false (value untouched) when the statistic is unknown.
    bool getValue(int groupId, int id, int64_t& value) const;
    std::string getStatisticName(int groupId, int id) const;

    // Takes one sample of every registered statistic (groups by ascending id, statistics in list
    // order) and writes it. Accumulating counters show their gain since the previous sample, others
    // their value; counters marked so are then reset.
    void format(std::string& out, zuStatisticStyle style);
    void print(FILE* file, zuStatisticStyle style);
    // The names of the columns of a Columns sample, comma-separated, with a line end.
    void formatColumnHeader(std::string& out) const;

    zuStatisticContext() = default;
    zuStatisticContext(const zuStatisticContext&) = delete;
    zuStatisticContext& operator=(const zuStatisticContext&) = delete;

private:
    struct Group {
        int id;
        int count;
        std::string name;
        zuMetaEnum* names;
        zuSmartPointer<zuStatisticDataList> list;
        std::vector<int64_t> lastReading; // per list entry, for accumulating counters
    };
    const Group* findGroup(int groupId) const;
    std::string nameOf(const Group& g, int id) const;

    std::vector<Group> _groups; // by ascending id
};

// The process-wide statistics context (never destroyed).
ZU_CORE_API zuStatisticContext* zuGetStatisticContext();
