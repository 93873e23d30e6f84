// The nested-loop join: one level of recursion per source table.
#include "query/exec/nested_loop_join.h"

#include "engine/data/larch_scopes.h"
#include "engine/records/record_fields.h"

namespace larch {

TNestedLoopJoin::TNestedLoopJoin(std::vector<Source> sources, const TConditionPlan& plan, ColumnProvider provider,
                                 TCompareLanguage language)
    : m_sources(std::move(sources)),
      m_plan(plan),
      m_provider(std::move(provider)),
      m_language(language),
      m_linkFilters(m_sources.size(), nullptr) {}

bool TNestedLoopJoin::Run(const RowSink& onRow, const FirstTableProgress& progress) {
    m_onRow = &onRow;
    m_progress = &progress;
    m_visited = 0;
    m_aborted = false;
    Visit(0);
    return !m_aborted;
}

bool TNestedLoopJoin::Candidates(std::size_t k, RecordSet& set) {
    TDataFile& file = *m_sources[k].file;
    TFilterList& filters = *m_sources[k].filters;
    TReadScope read(file);
    if (!m_plan.links[k].empty()) {
        std::unique_ptr<TExpressionNode> bound = BoundLinkCondition(m_plan.links[k], m_provider, m_language);
        if (!bound) return false;
        if (!m_linkFilters[k]) {
            m_linkFilters[k] = filters.AddTree(std::move(bound), false);
            filters.Activate(m_linkFilters[k]);
        } else {
            filters.SetTree(m_linkFilters[k], std::move(bound), false);
        }
    }
    if (filters.AnyActive()) {
        set = filters.Combined();
    } else {
        const uint32_t next = file.Header().nextRecordNumber;
        set = MakeRecordSet(next);
        for (uint32_t n = 1; n < next; ++n) AddRecord(set, n);
    }
    return true;
}

void TNestedLoopJoin::Visit(std::size_t k) {
    if (k == m_sources.size()) {
        (*m_onRow)();
        return;
    }
    const Source& source = m_sources[k];
    RecordSet set;
    bool matched = false;
    if (Candidates(k, set)) {
        TDataFile& file = *source.file;
        // Asking for the next record number would append a record.
        const uint32_t next = file.Header().nextRecordNumber;
        std::vector<uint32_t> wanted;
        ForEachRecord(set, [&](uint32_t n) {
            if (n < next) wanted.push_back(n);
        });
        file.ScanRecords(wanted, [&](uint32_t, const uint8_t* image) {
            if (m_aborted) return false;
            if (image[0] != kRecordInUse) return true;
            source.record->assign(image, image + file.ImageSize());
            if (k == 0) {
                ++m_visited;
                m_aborted = !(*m_progress)(m_visited);
                if (m_aborted) return false;
            }
            source.table->record = source.record->data();
            matched = true;
            Visit(k + 1);
            return true;
        });
    }
    // An outer link keeps the earlier rows that found no partner.
    if (!matched && !m_aborted && k > 0 && m_plan.outer[k]) {
        source.table->record = nullptr;
        Visit(k + 1);
    }
    source.table->record = nullptr;
}

}  // namespace larch
