// Executing a canned SELECT: conditions pushed down to the source tables,
// the row combinations enumerated through the join links, and the result
// table filled.
#include <cmath>
#include <optional>

#include "engine/data/larch_scopes.h"
#include "engine/records/record_fields.h"
#include "query/exec/nested_loop_join.h"
#include "query/exec/query_execution.h"
#include "query/exec/result_rows.h"
#include "query/exec/where_rewrite.h"
#include "query/filter/record_set_builder.h"

namespace larch {

namespace {

// The result table, open exclusively while it is filled and closed after.
class OpenResult {
public:
    OpenResult(const std::string& path, bool temporary) {
        m_file.SetExclusive(true);
        m_file.SetTemporary(temporary);
        m_file.SetFileName(path);
        m_file.Open();
    }
    ~OpenResult() {
        try {
            if (m_file.IsOpen()) m_file.Close();
        } catch (...) {
            // A destructor cannot report; an error of the statement is the one reported.
        }
    }
    TDataFile& File() { return m_file; }

private:
    TDataFile m_file;
};

bool IsCountStar(const TResultDataField& item) {
    const TExpressionNode& n = *item.expression;
    return item.aggregate == TAggregateKind::Count && n.left && n.left->nodeClass == node::Column &&
           (n.left->columnName == "*" || (n.left->columnName.empty() && n.left->name == "*"));
}

// What each table filters by itself goes down to it as a filter; links are
// bound per row; the rest is tested per row combination. An aggregate over
// one table takes the whole condition as that table's filter.
TConditionPlan PlanSelect(std::unique_ptr<TExpressionNode> working, const std::vector<TSourceDataFile*>& tables,
                          bool pureAggregate) {
    if (!(pureAggregate && tables.size() == 1)) return PlanCondition(std::move(working), tables);
    TConditionPlan plan;
    plan.tableParts.resize(1);
    plan.links.resize(1);
    plan.outer.assign(1, false);
    if (working) plan.tableParts[0].push_back(std::move(working));
    return plan;
}

// COUNT(*) over one table whose condition one index answers: the count of
// its key ranges, from the subtree counts alone. Otherwise the condition
// stays the table's part.
std::optional<uint32_t> CountFromIndexes(std::vector<std::unique_ptr<TExpressionNode>>& parts, TDataFile& file) {
    TReadScope read(file);
    std::unique_ptr<TExpressionNode> condition = JoinConjuncts(std::move(parts));
    uint32_t counted = 0;
    if (CountFromIndex(*condition, file, counted)) return counted;
    parts.push_back(std::move(condition));
    return std::nullopt;
}

// The progress callback of a statement, remembering an abort.
class ScanProgress {
public:
    explicit ScanProgress(const std::function<void(uint32_t, int, bool&)>& callback) : m_callback(callback) {}
    // Reports; false once the callback asked to abort.
    bool Report(uint32_t current, int percent) {
        if (!m_callback) return true;
        bool abort = false;
        m_callback(current, percent, abort);
        m_aborted = m_aborted || abort;
        return !m_aborted;
    }

private:
    const std::function<void(uint32_t, int, bool&)>& m_callback;
    bool m_aborted = false;
};

}  // namespace

void TDataQuery::Execution::ExecuteSelect(std::unique_ptr<TExpressionNode> working) {
    const TParseResult& r = query.m_result;
    const std::vector<TSourceDataFile*> tables = Tables();
    const std::size_t count = tables.size();
    const TCompareLanguage language{};
    const ColumnProvider provider = Provider();

    TConditionPlan plan = PlanSelect(std::move(working), tables, pureAggregate);
    const bool countStar = pureAggregate && count == 1 && r.resultFields.size() == 1 && IsCountStar(r.resultFields[0]);
    std::optional<uint32_t> indexCount;
    if (countStar && !plan.tableParts[0].empty() && !r.withLocks)
        indexCount = CountFromIndexes(plan.tableParts[0], *files[0]);
    PushDownFilters(plan);
    std::unique_ptr<TExpressionNode> residual = JoinConjuncts(std::move(plan.residual));

    THeldReadLocks locks;  // WITH LOCKS: for the whole scan
    if (r.withLocks)
        for (auto& file : files) locks.Hold(*file);

    OpenResult opened(resultPath, resultTemporary);
    TDataFile& result = opened.File();
    result.Empty();
    TResultRowWriter writer(result, layout, r.resultFields, pureAggregate, provider, language);
    ScanProgress progress(query.m_settings.progress);

    if (countStar) {
        // COUNT(*) over one table: the count of its filtered records.
        TFilterList& list = *filters[0];
        const uint32_t records = indexCount         ? *indexCount
                                 : list.AnyActive() ? list.Count()
                                                    : files[0]->Index().RecordCount();
        progress.Report(records, 100);
        writer.AddCount(records);
    } else {
        std::vector<TNestedLoopJoin::Source> sources;
        for (std::size_t k = 0; k < count; ++k)
            sources.push_back({files[k].get(), filters[k].get(), &records[k], tables[k]});
        TNestedLoopJoin join(std::move(sources), plan, provider, language);
        const uint32_t total = files.front()->Index().RecordCount();
        join.Run(
            [&] {
                if (!residual || EvaluateCondition(*residual, provider, language)) writer.AddRow();
            },
            [&](uint32_t visited) {
                return progress.Report(visited,
                                       total == 0 ? 100 : static_cast<int>(std::lround(visited * 100.0 / total)));
            });
    }
    writer.Finish();
    result.FlushAll();
    resultCount = result.Index().RecordCount();
    RemoveFilters();
}

void TDataQuery::Execution::PushDownFilters(TConditionPlan& plan) {
    for (std::size_t k = 0; k < files.size(); ++k) {
        if (plan.tableParts[k].empty()) continue;
        TReadScope read(*files[k]);
        TFilter* filter = filters[k]->AddTree(JoinConjuncts(std::move(plan.tableParts[k])), true);
        filters[k]->Activate(filter);
    }
}

}  // namespace larch
