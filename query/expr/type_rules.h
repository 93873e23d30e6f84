// Which operand types an operator accepts and what type its result has:
// the compatibility table of expression typing.
#pragma once

#include <cstdint>

#include "query/expr/expression_node.h"

namespace larch {

// Numeric: small integer, integer, float, BCD, word. Whole: small integer,
// integer, word.
bool IsNumericType(TNodeType type);
bool IsWholeType(TNodeType type);
// Date, time or timestamp.
bool IsTemporalType(TNodeType type);

// Whether a binary operator (op::Eq ... op::Divide, op::And, op::Or) accepts
// `left` and `right` as its operand types. A left operand without type (the
// NULL constant) is accepted by nothing; a right one only by "=" and "<>".
bool OperandsCompatible(TOpCode opCode, TNodeType left, TNodeType right);

// The data type of "+", "-", "*" or "/" over operands already found
// compatible.
TNodeType ArithmeticResultType(TOpCode opCode, TNodeType left, TNodeType right);

// Bytes a value of the node data type occupies in a node (strings: 0, their
// size is their own).
uint8_t NaturalTypeSize(TNodeType type);

}  // namespace larch
