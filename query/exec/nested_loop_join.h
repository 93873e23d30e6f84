// TNestedLoopJoin: the row combinations of a SELECT's source tables in join
// order. Each table's candidates are its own filters' records narrowed by
// its link comparisons, bound to the current rows of the earlier tables; a
// table joined by an outer link adds one row without a record (its columns
// read NULL) for an earlier row that found no partner.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/data/data_file.h"
#include "query/exec/join_links.h"
#include "query/filter/filter_list.h"

namespace larch {

class TNestedLoopJoin {
public:
    // One source table: its open file, its filters, the buffer of its current
    // record and the table the column nodes read that record through.
    struct Source {
        TDataFile* file = nullptr;
        TFilterList* filters = nullptr;
        std::vector<uint8_t>* record = nullptr;
        TSourceDataFile* table = nullptr;
    };
    // Called for every combination, the tables' records current.
    using RowSink = std::function<void()>;
    // Called for every record of the first table visited, with their count
    // so far; answers false to stop the join.
    using FirstTableProgress = std::function<bool(uint32_t visited)>;

    TNestedLoopJoin(std::vector<Source> sources, const TConditionPlan& plan, ColumnProvider provider,
                    TCompareLanguage language);

    // Enumerates the combinations; false when the progress stopped it. The
    // link filters it adds stay in the tables' filter lists.
    bool Run(const RowSink& onRow, const FirstTableProgress& progress);

private:
    // The candidate records of table k for the current rows before it;
    // false when a linked value is NULL (no record can match).
    bool Candidates(std::size_t k, RecordSet& set);
    void Visit(std::size_t k);

    std::vector<Source> m_sources;
    const TConditionPlan& m_plan;
    ColumnProvider m_provider;
    TCompareLanguage m_language;
    std::vector<TFilter*> m_linkFilters;
    const RowSink* m_onRow = nullptr;
    const FirstTableProgress* m_progress = nullptr;
    uint32_t m_visited = 0;
    bool m_aborted = false;
};

}  // namespace larch
