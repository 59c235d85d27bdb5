#pragma once

// Texts and lists of texts as scripts use them. Comparisons are exact.

#include <string>
#include <string_view>
#include <vector>

using TextList = std::vector<std::string>;

/// Whether the file can be opened for reading.
bool fileExists(const std::string& path);

/// Whether a script or a capture of this name is in the XML form rather than the ini form.
bool hasXmlExtension(std::string_view fileName);

/// "PREDICTIVE FAILURE" gives "Predictive Failure".
std::string toTitleCase(std::string_view text);

/// Decimal digits and nothing else, apart from white space around them.
bool isNumber(std::string_view text);

std::string joinWithCommas(const TextList& list);

/// The trimmed pieces between separators, empty ones included; never an empty list.
TextList splitString(std::string_view text, std::string_view separator);

bool listContains(const TextList& list, std::string_view text);

/// The elements of `second` that `first` lacks, in their order and with their repeats.
TextList listDifference(const TextList& first, const TextList& second);

/// Both are of one length, and every element of `first` is in `second`.
bool hasSameElements(const TextList& first, const TextList& second);

/// `list` is not empty and holds every element of `wanted`.
bool containsAllOf(const TextList& list, const TextList& wanted);
