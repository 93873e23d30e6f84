// TExpressionNode: the one tree of parsed SQL and filter expressions, with
// the node classes and operator codes shared by the parser, the typing and
// evaluation, and the filter record sets.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace larch {

struct TSourceDataFile;

// Node classes. The filter buffer stores them as 32-bit numbers, so each
// keeps its number.
enum class TNodeClass : int32_t {
    None = 0,
    Unary = 1,
    Binary = 2,
    CompareWithOptions = 3,  // "=" / "<>" with case and prefix options
    Column = 4,
    Constant = 5,
    Function = 10,
    ExtendedPredicate = 12,
};
namespace node {
using enum TNodeClass;
}  // namespace node

// Operators and functions. The filter buffer stores them as 32-bit numbers
// (the comparisons, NOT, AND, OR, the blank tests, Field and Literal), and
// the comparisons Eq..Le are a range, so each keeps its number.
enum class TOpCode : int32_t {
    None = 0,
    IsBlank = 1,
    IsNotBlank = 2,
    Eq = 3,
    Ne = 4,
    Gt = 5,
    Lt = 6,
    Ge = 7,
    Le = 8,
    Not = 9,
    And = 10,
    Or = 11,
    Field = 13,    // filter buffer: a field node
    Literal = 14,  // filter buffer: a constant node
    Negate = 15,
    Plus = 16,
    Add = 17,  // + and the concatenation of strings (also "||")
    Subtract = 18,
    Multiply = 19,
    Divide = 20,
    Sum = 23,
    Count = 24,
    Min = 25,
    Max = 26,
    Avg = 27,
    Like = 31,
    In = 32,
    Upper = 34,
    Lower = 35,
    Between = 39,
    NotBetween = 40,
    NotLike = 41,
    NotIn = 42,
    Substring = 43,
    TrimLeading = 44,
    TrimTrailing = 45,
    TrimBoth = 46,
    ExtractYear = 48,
    ExtractMonth = 49,
    ExtractDay = 50,
};
namespace op {
using enum TOpCode;
}  // namespace op

// Data types of nodes: the engine's physical type codes (0: no type, the
// NULL constant), which the filter buffer stores, so each keeps its number.
// A BCD node value is a 64-bit integer scaled by 10 000.
enum class TNodeType : uint8_t {
    None = 0,
    String = 1,
    Date = 2,
    Blob = 3,
    Boolean = 4,
    SmallInt = 5,
    Integer = 6,
    Float = 7,
    Bcd = 8,
    Bytes = 9,
    Time = 10,
    Timestamp = 11,
    Word = 12,
};
namespace dtype {
using enum TNodeType;
}  // namespace dtype

// Index verdicts set by the filter optimiser (kept in memory only).
enum class TIndexVerdict : uint8_t {
    None,     // no index answers the condition
    Full,     // an index answers it exactly
    Partial,  // an index narrows it; the rest is evaluated per record
};
namespace verdict {
using enum TIndexVerdict;
}  // namespace verdict

// Texts kept in nodes hold at most this many characters.
constexpr std::size_t kMaxNodeText = 255;
constexpr std::size_t kNodeValueSize = 255;

// One node. The value buffer holds the value in the engine's field formats:
// a zero-terminated string; a 16-bit boolean (0 false, non-zero true); a 16-
// or 32-bit integer; a 64-bit float; a date as a 32-bit day number (01/01/0001
// is day 1); a time as 32-bit milliseconds since midnight; a timestamp as a
// 64-bit float count of milliseconds (day number × 86400000 + milliseconds).
//
// Children: for functions and unary operators the operand is `left`. Lists
// hang off `right`: the FOR length of SUBSTRING off the FROM start, the second
// BETWEEN bound off the first, IN values chained through each value's right.
struct TExpressionNode {
    std::string name;  // operator or function word, column as written, constant text
    TNodeClass nodeClass = node::None;
    TOpCode opCode = op::None;
    TIndexVerdict indexVerdict = verdict::None;
    std::string columnName;
    uint16_t fieldNumber = 0;
    std::string tableCorrelation;
    TSourceDataFile* sourceTable = nullptr;
    std::array<uint8_t, kNodeValueSize> value{};
    bool isNull = false;
    bool isParameter = false;
    bool caseInsensitive = false;
    uint8_t prefixLength = 0;
    TNodeType dataType = dtype::None;
    uint8_t subType = 0;
    uint8_t size = 0;  // counts the terminator for strings
    uint8_t decimals = 0;
    bool wasConstant = false;
    TNodeType savedDataType = dtype::None;
    uint8_t savedSubType = 0;
    uint8_t savedSize = 0;
    uint8_t savedDecimals = 0;
    // Set on comparisons of an ON condition whose sides are both columns:
    // 0 none, 1 inner, 2 left outer, 3 right outer.
    uint8_t joinKind = 0;
    std::unique_ptr<TExpressionNode> left;
    std::unique_ptr<TExpressionNode> right;

    // A copy of this node without its children.
    TExpressionNode ShallowCopy() const;
    // The same without the name texts either: kind, type and value, which
    // is all that evaluation works on (and no heap work per record).
    TExpressionNode ValueCopy() const;
    // The same with a zero value buffer, for a value about to be loaded.
    TExpressionNode KindCopy() const;
    // A deep copy of the whole tree.
    std::unique_ptr<TExpressionNode> Clone() const;

    // Typed access to the value buffer.
    std::string StringValue() const;
    std::string_view StringView() const;  // valid while the node is
    void SetString(const std::string& text);
    int16_t Int16Value() const;
    int32_t Int32Value() const;
    int64_t Int64Value() const;
    double DoubleValue() const;
    void SetInt16(int16_t v);
    void SetInt32(int32_t v);
    void SetInt64(int64_t v);
    void SetDouble(double v);
};

std::unique_ptr<TExpressionNode> MakeNode(TNodeClass nodeClass, TOpCode opCode, const std::string& name);

// The comparison with its sides swapped: < and >, <= and >= trade places;
// every other code stays.
TOpCode MirroredComparison(TOpCode code);

}  // namespace larch
