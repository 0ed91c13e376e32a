#pragma once
// The class library's Tag: a free integer every control and menu item
// carries for its owner's use. Kept as the object's "Tag" property.

#include <QObject>
#include <QVariant>

namespace platform {

inline int Tag(const QObject *object)
{
    return object ? object->property("Tag").toInt() : 0;
}

inline void SetTag(QObject *object, int value)
{
    if (object)
        object->setProperty("Tag", value);
}

} // namespace platform
