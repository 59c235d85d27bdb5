#pragma once

#include <span>

/// The English display texts, one file to a topic. An attribute's label is followed by the texts of its values.
///
/// Texts are used as they stand, with their blanks and their spelling, and an empty one is a text too. No key occurs
/// twice.
namespace DisplayCatalogue {

struct Row {
    const char* key;
    const char* text;
};

using Rows = std::span<const Row>;

Rows cacheTexts();
Rows captureTexts();
Rows controllerTexts();
Rows driveTexts();
Rows enclosureTexts();
Rows encryptionTexts();
Rows failureReasonTexts();
Rows generalTexts();
Rows genericTexts();
Rows modeTexts();
Rows portTexts();
Rows settingTexts();
Rows unavailableReasonTexts();
Rows volumeTexts();

inline constexpr Rows (*kTopics[])() = {
    cacheTexts,   captureTexts, controllerTexts, driveTexts, enclosureTexts, encryptionTexts,        failureReasonTexts,
    generalTexts, genericTexts, modeTexts,       portTexts,  settingTexts,   unavailableReasonTexts, volumeTexts,
};

} // namespace DisplayCatalogue
