// The index planner: key bounds of constants, the index for a column, and
// the key ranges of each comparison shape.
#include "query/filter/index_planner.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/files/byte_order.h"
#include "engine/index/index_key.h"
#include "engine/records/record_fields.h"
#include "query/sql/source_data_file.h"

namespace larch {

namespace {

bool IsOrdering(TOpCode code) { return code >= op::Gt && code <= op::Le; }

bool IsNullValue(const TExpressionNode& value) {
    return value.isNull || value.dataType == dtype::None || (value.dataType == dtype::String && value.value[0] == 0);
}

bool IsConstantTree(const TExpressionNode& node) {
    if (node.nodeClass == node::Constant) return true;
    return node.nodeClass == node::Unary && (node.opCode == op::Negate || node.opCode == op::Plus) && node.left &&
           IsConstantTree(*node.left);
}

// The value of a constant, or of unary + and - over one.
bool ConstantValue(const TExpressionNode* node, const TCompareLanguage& language, TExpressionNode& out) {
    if (node == nullptr || !IsConstantTree(*node)) return false;
    if (node->nodeClass == node::Constant) {
        out = node->ShallowCopy();
        return true;
    }
    EvaluateExpression(
        *node, [](const TExpressionNode&, TExpressionNode&) {}, language, out);
    return true;
}

bool WholeValue(const TExpressionNode& c, int64_t& value) {
    switch (c.dataType) {
        case dtype::SmallInt: value = c.Int16Value(); return true;
        case dtype::Integer: value = c.Int32Value(); return true;
        case dtype::Word: value = static_cast<uint16_t>(c.Int16Value()); return true;
        case dtype::Float: {
            double d = c.DoubleValue();
            if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9007199254740992.0) return false;
            value = static_cast<int64_t>(d);
            return true;
        }
        default: return false;
    }
}

// The field's stored bytes for a constant, when the constant has exactly
// that value in the field's type (else the index cannot answer for it).
bool StoredBytes(const TFieldDescriptor& field, const TExpressionNode& c, std::vector<uint8_t>& bytes) {
    bytes.assign(field.IsAutoInc() ? 4 : field.width, 0);
    int64_t whole = 0;
    switch (field.physType) {
        case phys::String: {
            if (c.dataType != dtype::String) return false;
            std::string text = c.StringValue();
            if (text.size() > field.size || text.size() >= bytes.size()) return false;
            std::memcpy(bytes.data(), text.data(), text.size());
            return true;
        }
        case phys::Int16:
            if (!WholeValue(c, whole) || whole < -32768 || whole > 32767) return false;
            PutI16(bytes.data(), static_cast<int16_t>(whole));
            return true;
        case phys::Word:
            if (!WholeValue(c, whole) || whole < 0 || whole > 65535) return false;
            PutU16(bytes.data(), static_cast<uint16_t>(whole));
            return true;
        case phys::Int32:
            if (!WholeValue(c, whole) || whole < INT32_MIN || whole > INT32_MAX) return false;
            PutI32(bytes.data(), static_cast<int32_t>(whole));
            return true;
        case phys::Boolean:
            if (c.dataType != dtype::Boolean) return false;
            PutU16(bytes.data(), c.Int16Value() != 0 ? 1 : 0);
            return true;
        case phys::Float: {
            double value = 0;
            if (c.dataType == dtype::Float) {
                value = c.DoubleValue();
            } else if (c.dataType == dtype::SmallInt || c.dataType == dtype::Integer || c.dataType == dtype::Word) {
                WholeValue(c, whole);
                value = static_cast<double>(whole);
            } else {
                return false;
            }
            if (std::isnan(value)) return false;
            PutF64(bytes.data(), value);
            return true;
        }
        case phys::Date:
            if (c.dataType == dtype::Date) {
                PutI32(bytes.data(), c.Int32Value());
                return true;
            }
            if (c.dataType == dtype::Timestamp) {
                double ms = c.DoubleValue();
                double day = ms / 86400000.0;
                if (!std::isfinite(ms) || day != std::trunc(day) || std::fabs(day) > INT32_MAX) return false;
                PutI32(bytes.data(), static_cast<int32_t>(day));
                return true;
            }
            return false;
        case phys::Time:
            if (c.dataType != dtype::Time) return false;
            PutI32(bytes.data(), c.Int32Value());
            return true;
        case phys::DateTime:
            if (c.dataType == dtype::Timestamp) {
                if (std::isnan(c.DoubleValue())) return false;
                PutF64(bytes.data(), c.DoubleValue());
                return true;
            }
            if (c.dataType == dtype::Date) {
                PutF64(bytes.data(), static_cast<double>(c.Int32Value()) * 86400000.0);
                return true;
            }
            return false;
        default: return false;
    }
}

bool AppendsRecordId(const TIndexFile& index, int slot) {
    return slot != kPrimarySlot && !index.Descriptor(slot).unique;
}

// Bytes of the first field's part of a key: presence byte and key bytes.
std::size_t FirstPartLength(const TFieldDescriptor& field) { return 1 + (field.IsAutoInc() ? 4u : field.width); }

// The bounds of one stored value in index `slot`. `rawCase` keeps the text's
// letters as they are in a case-insensitive index (UPPER(column) compares
// the upper-cased keys with the constant as written). A prefix length keeps
// only that many characters of the value.
TKeyBounds BoundsOf(TDataFile& file, int slot, const TFieldDescriptor& field, const std::vector<uint8_t>& stored,
                    bool rawCase, uint8_t prefixLength) {
    std::vector<uint8_t> image(file.ImageSize(), 0);
    if (field.IsAutoInc()) {
        std::memcpy(image.data() + kRecordIdOffset, stored.data(), 4);
    } else {
        SetFieldBytes(field, image.data(), stored.data());
    }
    TIndexDescriptor d = file.Index().Descriptor(slot);
    if (rawCase) d.caseInsensitive = false;
    const bool appends = AppendsRecordId(file.Index(), slot);
    TKeyBounds bounds;
    bounds.low.assign(d.keyLength, 0);
    bounds.high.assign(d.keyLength, 0);
    BuildPartialKey(d, file.Fields(), image.data(), 1, false, appends, bounds.low.data());
    BuildPartialKey(d, file.Fields(), image.data(), 1, true, appends, bounds.high.data());
    if (prefixLength > 0) {
        std::size_t keep = 1 + std::min<std::size_t>(prefixLength, field.width);
        std::fill(bounds.low.begin() + static_cast<std::ptrdiff_t>(keep), bounds.low.end(), 0x00);
        std::copy(bounds.low.begin(), bounds.low.begin() + static_cast<std::ptrdiff_t>(keep), bounds.high.begin());
        std::fill(bounds.high.begin() + static_cast<std::ptrdiff_t>(keep), bounds.high.end(), 0xFF);
    }
    return bounds;
}

// How the zero value (what the evaluator's ordering comparisons see in a
// NULL field) compares with a constant's bounds: <0, 0 or >0.
int CompareZeroWith(TDataFile& file, int slot, const TFieldDescriptor& field, const TKeyBounds& constant) {
    std::vector<uint8_t> zero(field.IsAutoInc() ? 4 : field.width, 0);
    TKeyBounds z = BoundsOf(file, slot, field, zero, true, 0);
    return CompareKeys(z.low.data(), constant.low.data(), FirstPartLength(field));
}

bool ZeroPasses(TOpCode code, int order) {
    switch (code) {
        case op::Lt: return order < 0;
        case op::Le: return order <= 0;
        case op::Gt: return order > 0;
        case op::Ge: return order >= 0;
        default: return false;
    }
}

}  // namespace

bool TIndexPlanner::Plan(const TExpressionNode& node, TLeafPlan& plan) {
    switch (node.nodeClass) {
        case node::Unary: return PlanBlank(node, plan);
        case node::Binary:
            return IsOrdering(node.opCode) || node.opCode == op::Eq || node.opCode == op::Ne
                       ? PlanComparison(node, plan)
                       : false;
        case node::CompareWithOptions: return PlanOptions(node, plan);
        case node::ExtendedPredicate: return PlanPredicate(node, plan);
        case node::None:
        case node::Column:
        case node::Constant:
        case node::Function: break;
    }
    return false;
}

std::vector<KeyRange> TIndexPlanner::Ranges(const TLeafPlan& plan, uint32_t* keyCount) {
    TIndexFile& index = m_file.Index();
    const uint32_t n = index.KeyCount(plan.slot);
    *keyCount = n;
    const uint32_t blanks = BlankCount(plan.slot);
    auto below = [&](const TKeyBounds& v) { return index.CountKeysBelow(plan.slot, v.low.data()); };
    auto upTo = [&](const TKeyBounds& v) { return index.CountKeysUpTo(plan.slot, v.high.data()); };
    std::vector<KeyRange> ranges;
    auto blankRange = [&] {
        if (blanks > 0) ranges.push_back({1, blanks});
    };
    switch (plan.shape) {
        case TLeafShape::Eq:
        case TLeafShape::Ne: ranges.push_back({below(plan.values[0]) + 1, upTo(plan.values[0])}); break;
        case TLeafShape::Lt: ranges.push_back({blanks + 1, below(plan.values[0])}); break;
        case TLeafShape::Le: ranges.push_back({blanks + 1, upTo(plan.values[0])}); break;
        case TLeafShape::Gt: ranges.push_back({upTo(plan.values[0]) + 1, n}); break;
        case TLeafShape::Ge: ranges.push_back({below(plan.values[0]) + 1, n}); break;
        case TLeafShape::Blank: blankRange(); break;
        case TLeafShape::NotBlank: ranges.push_back({blanks + 1, n}); break;
        case TLeafShape::In:
        case TLeafShape::NotIn:
            for (const TKeyBounds& v : plan.values) ranges.push_back({below(v) + 1, upTo(v)});
            break;
        case TLeafShape::Between:
        case TLeafShape::NotBetween:
            ranges.push_back({std::max(blanks + 1, below(plan.values[0]) + 1), upTo(plan.values[1])});
            break;
    }
    if (plan.blanks) blankRange();
    ranges = Normalize(std::move(ranges), n);
    if (plan.shape == TLeafShape::Ne || plan.shape == TLeafShape::NotIn || plan.shape == TLeafShape::NotBetween) {
        ranges = Complement(ranges, n);
    }
    return ranges;
}

bool TIndexPlanner::PlanCandidates(const TExpressionNode& node, TLeafPlan& plan) const {
    const bool eq = node.nodeClass == node::Binary && node.opCode == op::Eq;
    const bool exactOptions = node.nodeClass == node::CompareWithOptions && node.opCode == op::Eq &&
                              !node.caseInsensitive && node.prefixLength == 0;
    const bool in = node.nodeClass == node::ExtendedPredicate && node.opCode == op::In;
    if (!eq && !exactOptions && !in) return false;
    bool upper = false;
    const TFieldDescriptor* field = ColumnOf(node.left.get(), &upper);
    if (field == nullptr || upper || field->physType != phys::String) return false;
    if (IndexFor(*field, CaseRule::Sensitive) >= 0) return false;  // the exact index answers it
    plan.slot = IndexFor(*field, CaseRule::Insensitive);
    if (plan.slot < 0) return false;
    const TExpressionNode* value = node.right.get();
    for (; value != nullptr; value = in ? value->right.get() : nullptr) {
        TKeyBounds bounds;
        if (!Bounds(*field, plan.slot, value, false, 0, bounds)) return false;
        plan.values.push_back(std::move(bounds));
    }
    plan.shape = in ? TLeafShape::In : TLeafShape::Eq;
    return !plan.values.empty();
}

std::vector<KeyRange> TIndexPlanner::Intersect(const std::vector<KeyRange>& a, const std::vector<KeyRange>& b) {
    std::vector<KeyRange> both;
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const uint32_t first = std::max(a[i].first, b[j].first), last = std::min(a[i].second, b[j].second);
        if (first <= last) both.push_back({first, last});
        if (a[i].second < b[j].second)
            ++i;
        else
            ++j;
    }
    return both;
}

std::vector<KeyRange> TIndexPlanner::Normalize(std::vector<KeyRange> ranges, uint32_t n) {
    std::vector<KeyRange> kept;
    for (KeyRange r : ranges) {
        r.second = std::min(r.second, n);
        if (r.first >= 1 && r.first <= r.second) kept.push_back(r);
    }
    std::sort(kept.begin(), kept.end());
    std::vector<KeyRange> merged;
    for (const KeyRange& r : kept) {
        if (!merged.empty() && r.first <= merged.back().second + 1) {
            merged.back().second = std::max(merged.back().second, r.second);
        } else {
            merged.push_back(r);
        }
    }
    return merged;
}

std::vector<KeyRange> TIndexPlanner::Complement(const std::vector<KeyRange>& ranges, uint32_t n) {
    std::vector<KeyRange> gaps;
    uint32_t next = 1;
    for (const KeyRange& r : ranges) {
        if (r.first > next) gaps.push_back({next, r.first - 1});
        next = r.second + 1;
    }
    if (next <= n) gaps.push_back({next, n});
    return gaps;
}

uint64_t TIndexPlanner::Count(const std::vector<KeyRange>& ranges) {
    uint64_t total = 0;
    for (const KeyRange& r : ranges) total += r.second - r.first + 1;
    return total;
}

const TFieldDescriptor* TIndexPlanner::ColumnOf(const TExpressionNode* node, bool* upper) const {
    *upper = false;
    if (node != nullptr && node->nodeClass == node::Function && node->opCode == op::Upper) {
        *upper = true;
        node = node->left.get();
    }
    if (node == nullptr || node->nodeClass != node::Column) return nullptr;
    if (node->sourceTable != nullptr && node->sourceTable->file != nullptr && node->sourceTable->file != &m_file) {
        return nullptr;
    }
    const auto& fields = m_file.Fields();
    if (node->fieldNumber < 1 || node->fieldNumber > fields.size()) return nullptr;
    const TFieldDescriptor& field = fields[node->fieldNumber - 1];
    if (*upper && field.physType != phys::String) return nullptr;
    return &field;
}

int TIndexPlanner::IndexFor(const TFieldDescriptor& field, CaseRule rule) const {
    TIndexFile& index = m_file.Index();
    for (int slot = 0; slot <= index.SecondaryCount(); ++slot) {
        if (!index.SlotUsed(slot)) continue;
        const TIndexDescriptor& d = index.Descriptor(slot);
        if (d.fieldCount == 0 || d.fieldNumbers[0] != field.number) continue;
        if (d.descending || d.fieldDescending[0] != 0) continue;  // key ranges assume ascending order
        if (field.physType == phys::String && rule != CaseRule::Any &&
            d.caseInsensitive != (rule == CaseRule::Insensitive)) {
            continue;
        }
        return slot;
    }
    return -1;
}

bool TIndexPlanner::Bounds(const TFieldDescriptor& field, int slot, const TExpressionNode* valueNode, bool upper,
                           uint8_t prefixLength, TKeyBounds& bounds) const {
    TExpressionNode value;
    if (!ConstantValue(valueNode, m_language, value) || IsNullValue(value)) return false;
    std::vector<uint8_t> stored;
    if (!StoredBytes(field, value, stored)) return false;
    bounds = BoundsOf(m_file, slot, field, stored, upper, prefixLength);
    return true;
}

bool TIndexPlanner::PlanBlank(const TExpressionNode& node, TLeafPlan& plan) const {
    if (node.opCode != op::IsBlank && node.opCode != op::IsNotBlank) return false;
    bool upper = false;
    const TFieldDescriptor* field = ColumnOf(node.left.get(), &upper);
    if (field == nullptr || upper) return false;
    plan.slot = IndexFor(*field, CaseRule::Any);
    plan.shape = node.opCode == op::IsBlank ? TLeafShape::Blank : TLeafShape::NotBlank;
    return plan.slot >= 0;
}

bool TIndexPlanner::PlanComparison(const TExpressionNode& node, TLeafPlan& plan) const {
    bool upper = false;
    const TFieldDescriptor* field = ColumnOf(node.left.get(), &upper);
    TExpressionNode value;
    if (field == nullptr || !ConstantValue(node.right.get(), m_language, value)) return false;
    if (IsNullValue(value)) {
        // A NULL constant: "=" is "is blank", "<>" "is not blank".
        if (upper || (node.opCode != op::Eq && node.opCode != op::Ne)) return false;
        plan.slot = IndexFor(*field, CaseRule::Any);
        plan.shape = node.opCode == op::Eq ? TLeafShape::Blank : TLeafShape::NotBlank;
        return plan.slot >= 0;
    }
    plan.slot = IndexFor(*field, RuleFor(upper));
    TKeyBounds bounds;
    if (plan.slot < 0 || !Bounds(*field, plan.slot, node.right.get(), upper, 0, bounds)) return false;
    plan.values.push_back(std::move(bounds));
    switch (node.opCode) {
        case op::Eq: plan.shape = TLeafShape::Eq; break;
        case op::Ne: plan.shape = TLeafShape::Ne; break;
        case op::Lt: plan.shape = TLeafShape::Lt; break;
        case op::Le: plan.shape = TLeafShape::Le; break;
        case op::Gt: plan.shape = TLeafShape::Gt; break;
        default: plan.shape = TLeafShape::Ge; break;
    }
    if (IsOrdering(node.opCode)) {
        plan.blanks = ZeroPasses(node.opCode, CompareZeroWith(m_file, plan.slot, *field, plan.values[0]));
    }
    return true;
}

bool TIndexPlanner::PlanOptions(const TExpressionNode& node, TLeafPlan& plan) const {
    if (node.opCode != op::Eq && node.opCode != op::Ne) return false;
    bool upper = false;
    const TFieldDescriptor* field = ColumnOf(node.left.get(), &upper);
    if (field == nullptr || upper || field->physType != phys::String) return false;
    plan.slot = IndexFor(*field, node.caseInsensitive ? CaseRule::Insensitive : CaseRule::Sensitive);
    TKeyBounds bounds;
    if (plan.slot < 0 || !Bounds(*field, plan.slot, node.right.get(), false, node.prefixLength, bounds)) {
        return false;
    }
    plan.values.push_back(std::move(bounds));
    plan.shape = node.opCode == op::Eq ? TLeafShape::Eq : TLeafShape::Ne;
    return true;
}

bool TIndexPlanner::PlanPredicate(const TExpressionNode& node, TLeafPlan& plan) const {
    const bool in = node.opCode == op::In || node.opCode == op::NotIn;
    const bool between = node.opCode == op::Between || node.opCode == op::NotBetween;
    if (!in && !between) return false;
    bool upper = false;
    const TFieldDescriptor* field = ColumnOf(node.left.get(), &upper);
    if (field == nullptr) return false;
    plan.slot = IndexFor(*field, RuleFor(upper));
    if (plan.slot < 0) return false;
    const TExpressionNode* value = node.right.get();
    if (value == nullptr) return false;
    for (int count = 0; value != nullptr; value = value->right.get(), ++count) {
        if (between && count == 2) break;
        TKeyBounds bounds;
        if (!Bounds(*field, plan.slot, value, upper, 0, bounds)) return false;
        plan.values.push_back(std::move(bounds));
    }
    if (in) {
        plan.shape = node.opCode == op::In ? TLeafShape::In : TLeafShape::NotIn;
        return true;
    }
    if (plan.values.size() != 2) return false;
    plan.shape = node.opCode == op::Between ? TLeafShape::Between : TLeafShape::NotBetween;
    plan.blanks = ZeroPasses(op::Ge, CompareZeroWith(m_file, plan.slot, *field, plan.values[0])) &&
                  ZeroPasses(op::Le, CompareZeroWith(m_file, plan.slot, *field, plan.values[1]));
    return true;
}

uint32_t TIndexPlanner::BlankCount(int slot) {
    std::vector<uint8_t> high(m_file.Index().Descriptor(slot).keyLength, 0xFF);
    high[0] = 0x00;
    return m_file.Index().CountKeysUpTo(slot, high.data());
}

}  // namespace larch
