#pragma once

#include "script/support/device_attributes.h"

#include <cstddef>

enum class FieldForm { AsPublished, DisplayText };

/// A text of a model class that is the copy of one attribute.
template <typename Model>
struct Field {
    std::string Model::*member;
    std::string_view attribute;
    FieldForm form = FieldForm::AsPublished;
};

/// An absent attribute gives the empty text. Without a device the fields stay as they are.
template <typename Model, std::size_t Count>
void readFields(Model& model, const Core::DevicePtr& device, const Field<Model> (&fields)[Count])
{
    for (const Field<Model>& field : fields) {
        const auto read = field.form == FieldForm::DisplayText ? getDisplayAttribute : getDeviceAttribute;
        read(device, field.attribute, model.*field.member);
    }
}
