// Index verdicts, index-range record sets and record-by-record evaluation.
#include "query/filter/record_set_builder.h"

#include <cmath>
#include <utility>

#include "engine/records/record_fields.h"
#include "query/filter/index_planner.h"

namespace larch {

namespace {

TCompareLanguage LanguageOf(const TDataFile& file) {
    return TCompareLanguage{file.Header().language, file.Header().sublanguage};
}

// Full before Partial before None: the order in which the sides of an AND narrow.
int Usability(TIndexVerdict v) {
    switch (v) {
        case verdict::Full: return 0;
        case verdict::Partial: return 1;
        case verdict::None: return 2;
    }
    return 2;
}

TIndexVerdict Assign(TExpressionNode& node, TIndexPlanner& planner, TDataFile& file, bool coverageCheck,
                     bool underLogical) {
    TIndexVerdict result = verdict::None;
    if (node.nodeClass == node::Binary && (node.opCode == op::And || node.opCode == op::Or) && node.left &&
        node.right) {
        TIndexVerdict l = Assign(*node.left, planner, file, coverageCheck, true);
        TIndexVerdict r = Assign(*node.right, planner, file, coverageCheck, true);
        if (node.opCode == op::Or) {
            result = l == verdict::Full && r == verdict::Full ? verdict::Full : verdict::None;
        } else {
            if (l == verdict::Full && r == verdict::Full) {
                result = verdict::Full;
            } else if (l == verdict::None && r == verdict::None) {
                result = verdict::None;
            } else {
                result = verdict::Partial;
            }
            if (Usability(l) > Usability(r)) std::swap(node.left, node.right);  // the usable side narrows first
        }
    } else if (node.nodeClass == node::Unary &&
               (node.opCode == op::Not || node.opCode == op::Negate || node.opCode == op::Plus) && node.left) {
        result = Assign(*node.left, planner, file, coverageCheck, underLogical || node.opCode == op::Not);
    } else {
        TLeafPlan plan;
        result = planner.Plan(node, plan) ? verdict::Full : verdict::None;
        if (result == verdict::Full && coverageCheck && underLogical) {
            uint32_t keys = 0;
            uint64_t covered = TIndexPlanner::Count(planner.Ranges(plan, &keys));
            double limit = std::round(0.9 * static_cast<double>(file.Index().RecordCount()));
            if (static_cast<double>(covered) > limit) result = verdict::None;
        }
    }
    node.indexVerdict = result;
    return result;
}

// The position ranges of the keys of one index that pass `node`, for a leaf
// an index answers, or AND, OR and NOT of such leaves on the same index.
bool SlotRanges(const TExpressionNode& node, TIndexPlanner& planner, TIndexFile& index, int& slot,
                std::vector<KeyRange>& ranges) {
    if (node.nodeClass == node::Binary && (node.opCode == op::And || node.opCode == op::Or) && node.left &&
        node.right) {
        std::vector<KeyRange> left, right;
        if (!SlotRanges(*node.left, planner, index, slot, left) ||
            !SlotRanges(*node.right, planner, index, slot, right)) {
            return false;
        }
        if (node.opCode == op::And) {
            ranges = TIndexPlanner::Intersect(left, right);
        } else {
            left.insert(left.end(), right.begin(), right.end());
            ranges = TIndexPlanner::Normalize(std::move(left), index.KeyCount(slot));
        }
        return true;
    }
    if (node.nodeClass == node::Unary && node.opCode == op::Not && node.left) {
        std::vector<KeyRange> inner;
        if (!SlotRanges(*node.left, planner, index, slot, inner)) return false;
        ranges = TIndexPlanner::Complement(inner, index.KeyCount(slot));
        return true;
    }
    TLeafPlan plan;
    if (!planner.Plan(node, plan) || (slot >= 0 && plan.slot != slot)) return false;
    slot = plan.slot;
    uint32_t keys = 0;
    ranges = planner.Ranges(plan, &keys);
    return true;
}

}  // namespace

bool CountFromIndex(const TExpressionNode& root, TDataFile& file, uint32_t& count) {
    TIndexPlanner planner(file, LanguageOf(file));
    int slot = -1;
    std::vector<KeyRange> ranges;
    if (!SlotRanges(root, planner, file.Index(), slot, ranges)) return false;
    // Every record in use has exactly one key in every index.
    count = static_cast<uint32_t>(TIndexPlanner::Count(ranges));
    return true;
}

TIndexVerdict AssignVerdicts(TExpressionNode& root, TDataFile& file, bool coverageCheck) {
    TIndexPlanner planner(file, LanguageOf(file));
    return Assign(root, planner, file, coverageCheck, false);
}

TRecordSetBuilder::TRecordSetBuilder(TDataFile& file) : m_file(file), m_language(LanguageOf(file)) {}

RecordSet TRecordSetBuilder::ExistingRecords() {
    if (m_existingKnown) return m_existing;
    const uint32_t next = m_file.Header().nextRecordNumber;
    if (!m_file.Index().NoPrimaryIndex()) {
        m_existing = m_file.Index().InUseBitmap(next);
    } else {
        // Without a primary index "Sys Deleted" is not kept: read the status
        // bytes, in whole runs.
        m_existing = MakeRecordSet(next);
        std::vector<uint32_t> all;
        all.reserve(next > 0 ? next - 1 : 0);
        for (uint32_t n = 1; n < next; ++n) all.push_back(n);
        m_file.ScanRecords(all, [&](uint32_t n, const uint8_t* image) {
            ++m_reads;
            if (image[0] == kRecordInUse) AddRecord(m_existing, n);
            return true;
        });
    }
    m_existingKnown = true;
    return m_existing;
}

bool TRecordSetBuilder::Passes(const TExpressionNode& root, const uint8_t* image) const {
    const auto& fields = m_file.Fields();
    ColumnProvider provider = [&fields, image](const TExpressionNode& column, TExpressionNode& into) {
        if (column.fieldNumber >= 1 && column.fieldNumber <= fields.size()) {
            LoadFieldValue(fields[column.fieldNumber - 1], image, into);
        }
    };
    return EvaluateCondition(root, provider, m_language);
}

RecordSet TRecordSetBuilder::Scan(const std::function<bool(const uint8_t*, uint32_t)>& test, const RecordSet& current) {
    RecordSet result = current;
    const uint32_t next = m_file.Header().nextRecordNumber;
    std::vector<uint32_t> wanted;
    ForEachRecord(current, [&](uint32_t n) {
        if (n < next)
            wanted.push_back(n);
        else
            RemoveRecord(result, n);  // never ask for the slot an append would create
    });
    m_file.ScanRecords(wanted, [&](uint32_t n, const uint8_t* image) {
        ++m_reads;
        if (image[0] != kRecordInUse || !test(image, n)) RemoveRecord(result, n);
        return true;
    });
    return result;
}

RecordSet TRecordSetBuilder::Build(const TFilter::Callback& callback, const RecordSet& base) {
    return Scan(callback, base);
}

RecordSet TRecordSetBuilder::Build(const TExpressionNode& root, const RecordSet& base) { return Narrow(root, base); }

RecordSet TRecordSetBuilder::Narrow(const TExpressionNode& node, const RecordSet& current) {
    if (!HoldsMoreThan(current, 0)) return current;
    auto evaluate = [&](const TExpressionNode& n) {
        return Scan([&](const uint8_t* image, uint32_t) { return Passes(n, image); }, current);
    };
    if (node.indexVerdict == verdict::None) {
        TIndexPlanner planner(m_file, m_language);
        TLeafPlan plan;
        if (node.nodeClass == node::Binary && node.opCode == op::And && node.left && node.right) {
            // The side with index candidates narrows first, so that the other
            // is tested only on what it left.
            if (planner.PlanCandidates(*node.left, plan)) return Narrow(*node.right, Narrow(*node.left, current));
            if (planner.PlanCandidates(*node.right, plan)) return Narrow(*node.left, Narrow(*node.right, current));
            return evaluate(node);
        }
        if (!planner.PlanCandidates(node, plan)) return evaluate(node);
        uint32_t keys = 0;
        std::vector<KeyRange> ranges = planner.Ranges(plan, &keys);
        // Only worth it when the index range is smaller than what is left.
        if (!HoldsMoreThan(current, TIndexPlanner::Count(ranges))) return evaluate(node);
        const uint32_t next = m_file.Header().nextRecordNumber;
        RecordSet candidates = MakeRecordSet(next);
        for (const KeyRange& r : ranges) {
            m_file.Index().ForEachRecordAt(plan.slot, r.first, r.second, [&](uint32_t n) {
                // A damaged key may name a record the file cannot hold.
                if (n < next) AddRecord(candidates, n);
            });
        }
        IntersectWith(candidates, current);
        return Scan([&](const uint8_t* image, uint32_t) { return Passes(node, image); }, candidates);
    }
    if (node.nodeClass == node::Binary && node.opCode == op::And && node.left && node.right) {
        return Narrow(*node.right, Narrow(*node.left, current));
    }
    if (node.nodeClass == node::Binary && node.opCode == op::Or && node.left && node.right) {
        RecordSet result = Narrow(*node.left, current);
        UniteWith(result, Narrow(*node.right, current));
        return result;
    }
    if (node.nodeClass == node::Unary && node.opCode == op::Not && node.left) {
        RecordSet result = current;
        SubtractFrom(result, Narrow(*node.left, current));
        return result;
    }
    if (node.nodeClass == node::Unary && (node.opCode == op::Negate || node.opCode == op::Plus) && node.left) {
        return Narrow(*node.left, current);
    }
    TIndexPlanner planner(m_file, m_language);
    TLeafPlan plan;
    if (!planner.Plan(node, plan)) return evaluate(node);
    uint32_t keys = 0;
    std::vector<KeyRange> ranges = planner.Ranges(plan, &keys);
    TIndexFile& index = m_file.Index();
    RecordSet set;
    if (TIndexPlanner::Count(ranges) * 2 > keys) {
        // More than half of the keys pass: clear the records of the others.
        set = ExistingRecords();
        for (const KeyRange& r : TIndexPlanner::Complement(ranges, keys)) {
            index.ForEachRecordAt(plan.slot, r.first, r.second, [&](uint32_t n) { RemoveRecord(set, n); });
        }
    } else {
        const uint32_t next = m_file.Header().nextRecordNumber;
        set = MakeRecordSet(next);
        for (const KeyRange& r : ranges) {
            index.ForEachRecordAt(plan.slot, r.first, r.second, [&](uint32_t n) {
                if (n < next) AddRecord(set, n);
            });
        }
    }
    IntersectWith(set, current);
    return set;
}

}  // namespace larch
