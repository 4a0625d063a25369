/*
 * Keeps groups of counters that belong to the host and turns them into text on request. A group
 * holds a list of pointers to the host's counters, so values are read live and the counters must
 * outlive their registration. For each counter the group also remembers the last reading, which
 * lets format() show the change since the previous sample. Sampling therefore alters state:
 * format() and print() move the readings forward, while getValue() and the header leave them
 * alone.
 */
#include "foundation/core/zuStatistic.h"

#include "foundation/core/zuMetaEnum.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuTimer.h"

#include <algorithm>
#include <cinttypes>
#include <cstddef>

ZU_IMPLEMENT_CLASS_AS_(zuStatisticDataList, "zuStatisticDataList", &zuDeclareListData<zuStatisticData>,
                       ZU_NO_FIELDS)

void zuFieldTraits<zuStatisticData>::describe(zuMetaField* f) {
    // Each sub-field records a member's place and size inside the struct; a member without a line
    // here is not described.
    auto sub = [f](zuFieldKind kind, const char* name, size_t offset, size_t size) {
        f->appendSubField(zuMetaField::create(kind, name, offset, size));
    };
    sub(zuFieldKind::Int, "id", offsetof(zuStatisticData, id), sizeof(int));
    sub(zuFieldKind::RawPointer, "counter", offsetof(zuStatisticData, counter), sizeof(int64_t*));
    sub(zuFieldKind::Bool, "accumulates", offsetof(zuStatisticData, accumulates), sizeof(bool));
    sub(zuFieldKind::Bool, "isTime", offsetof(zuStatisticData, isTime), sizeof(bool));
    sub(zuFieldKind::Bool, "resetOnSample", offsetof(zuStatisticData, resetOnSample), sizeof(bool));
}

zuSmartPointer<zuStatisticDataList> zuStatisticDataList::create(uint32_t count, zuMemoryPool* pool) {
    zuSmartPointer<zuStatisticDataList> list =
        zuCreate<zuStatisticDataList>(pool ? pool : zuStatisticContext::getMemoryPool());
    if (list) list->setCount(count);
    return list;
}

int64_t zuStatisticContext::getCurrentTime() { return zuTimer::getClockTicks(); }

zuMemoryPool* zuStatisticContext::getMemoryPool() {
    static zuMemoryPool* pool = zuGetMemoryPool("Statistics");
    return pool;
}

zuStatisticContext* zuGetStatisticContext() {
    // Never destroyed: hosts may still release their lists while the process ends.
    static zuStatisticContext* context = new zuStatisticContext();
    return context;
}

bool zuStatisticContext::registerGroup(int groupId, int statisticCount, zuStatisticDataList* list,
                                       const char* groupName, zuMetaEnum* statisticNames) {
    if (!list) {
        zuReportWarning("statistic group %d not registered: no statistic list", groupId);
        return false;
    }
    if (findGroup(groupId)) {
        zuReportWarning("statistic group %d not registered: the id is already in use", groupId);
        return false;
    }
    // The whole list is checked before anything is stored, so a refused group leaves the context
    // unchanged. With a count of 4, ids 0 to 3 are accepted.
    for (const zuStatisticData& d : *list) {
        if (d.id < 0 || d.id >= statisticCount || !d.counter) {
            zuReportWarning(
                "statistic group %d not registered: statistic %d is outside 0..%d or has no counter", groupId,
                d.id, statisticCount - 1);
            return false;
        }
    }
    Group g{groupId, statisticCount, groupName ? groupName : "", statisticNames, list, {}};
    g.lastReading.assign(list->getCount(), 0);
    // The current readings become the baseline, so the first sample of an accumulating counter
    // leaves out what it gathered before registration.
    for (uint32_t i = 0; i < list->getCount(); ++i) g.lastReading[i] = *list->get(i).counter;
    // Groups stay sorted by id, which fixes the output order: registering 5, 2, 9 prints 2, 5, 9.
    auto at = std::lower_bound(_groups.begin(), _groups.end(), groupId,
                               [](const Group& a, int id) { return a.id < id; });
    _groups.insert(at, std::move(g));
    return true;
}

bool zuStatisticContext::unregisterGroup(int groupId) {
    for (auto it = _groups.begin(); it != _groups.end(); ++it)
        if (it->id == groupId) {
            _groups.erase(it);
            return true;
        }
    return false;
}

// The result points into _groups and holds only until a group is registered or unregistered.
const zuStatisticContext::Group* zuStatisticContext::findGroup(int groupId) const {
    for (const Group& g : _groups)
        if (g.id == groupId) return &g;
    return nullptr;
}

const zuStatisticData* zuStatisticContext::findStatistic(int groupId, int id) const {
    const Group* g = findGroup(groupId);
    if (!g) return nullptr;
    // The counter is tested again because the host can alter its list after registration.
    for (const zuStatisticData& d : *g->list)
        if (d.id == id && d.counter) return &d;
    return nullptr;
}

bool zuStatisticContext::getValue(int groupId, int id, int64_t& value) const {
    const zuStatisticData* d = findStatistic(groupId, id);
    if (!d) return false;
    // This is the raw counter, not the change since the last sample.
    value = *d->counter;
    return true;
}

std::string zuStatisticContext::nameOf(const Group& g, int id) const {
    const char* n = g.names ? g.names->getName(id) : nullptr;
    if (n) return n;
    // Without an enumerator name, statistic 2 of an unnamed group 7 becomes "7.2".
    return (g.name.empty() ? std::to_string(g.id) : g.name) + "." + std::to_string(id);
}

std::string zuStatisticContext::getStatisticName(int groupId, int id) const {
    const Group* g = findGroup(groupId);
    return g && id >= 0 && id < g->count ? nameOf(*g, id) : std::string();
}

void zuStatisticContext::formatColumnHeader(std::string& out) const {
    bool first = true;
    for (const Group& g : _groups)
        for (const zuStatisticData& d : *g.list) {
            // This must skip the same entries as format(), or header and value columns no longer
            // line up.
            if (!d.counter) continue;
            if (!first) out += ',';
            first = false;
            out += nameOf(g, d.id);
        }
    out += '\n';
}

void zuStatisticContext::format(std::string& out, zuStatisticStyle style) {
    char buf[64];
    bool first = true;
    for (Group& g : _groups) {
        // The host may have changed its list since it registered it.
        g.lastReading.resize(g.list->getCount(), 0);
        for (uint32_t i = 0; i < g.list->getCount(); ++i) {
            const zuStatisticData& d = g.list->get(i);
            if (!d.counter) continue;
            int64_t reading = *d.counter;
            // A counter registered at 100 and sampled at 130, then 150, shows 30, then 20. Other
            // counters show the reading itself.
            int64_t value = d.accumulates ? reading - g.lastReading[i] : reading;
            g.lastReading[i] = reading;
            // The baseline has to drop to 0 along with the counter; otherwise a count of 7 after a
            // reset at 130 would show as -123.
            if (d.resetOnSample) {
                *d.counter = 0;
                g.lastReading[i] = 0;
            }
            // Ticks become milliseconds with three decimals: half of kTicksPerSecond prints as
            // 500.000.
            if (d.isTime)
                std::snprintf(buf, sizeof buf, "%.3f",
                              static_cast<double>(value) * 1000.0 / zuTimer::kTicksPerSecond);
            else
                std::snprintf(buf, sizeof buf, "%" PRId64, value);
            if (style == zuStatisticStyle::Columns) {
                if (!first) out += ',';
                out += buf;
            } else {
                out += nameOf(g, d.id);
                out += ": ";
                out += buf;
                out += d.isTime ? " ms\n" : "\n";
            }
            // Set only after an entry is written, so skipped entries leave no stray comma.
            first = false;
        }
    }
    if (style == zuStatisticStyle::Columns) out += '\n';
}

void zuStatisticContext::print(FILE* file, zuStatisticStyle style) {
    if (!file) return;
    std::string text;
    format(text, style);
    std::fputs(text.c_str(), file);
}
