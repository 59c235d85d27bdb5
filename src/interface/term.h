#pragma once

/// Declares a term of the vocabulary: a constant whose text is its own name.
///
/// Terms are compared by text, never by address. The choices of ATTR_NAME_X are spelled ATTR_VALUE_X_<choice>, and
/// those of a flag are TRUE and FALSE. An operation is OPERATION_<kind>_<job>, an association ASSOCIATION_<role>.
/// A term that several kinds of device carry is declared once, with its main owner.
#define TERM(name) inline constexpr char name[] = #name
