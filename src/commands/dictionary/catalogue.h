#pragma once

/// Adds every payload to the dictionary, a nested one before those that contain it.
void registerPayloadCatalogue();
