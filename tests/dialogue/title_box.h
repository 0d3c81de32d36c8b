#pragma once

#include "dialogue/TitleContentText.h"
#include "platform/scene_object.h"
#include "platform/text_reveal.h"
#include "platform/ui/text.h"
#include "platform/world.h"

namespace pingxi::testing {

// The title box as the scenes build it: hidden until someone shows it, its
// text widget, reveal effect and TitleContentText on one object.
struct TitleBox {
    explicit TitleBox(World& world) : object(world.create("TitleChat"))
    {
        title.Obj = &object;
        title.TitleTypeCode = &reveal;
        object.set_active(false);
    }

    bool shown() const { return object.active_self(); }

    SceneObject& object;
    Text& text = object.add_component<Text>();
    TextReveal& reveal = object.add_component<TextReveal>();
    TitleContentText& title = object.add_component<TitleContentText>();
};

} // namespace pingxi::testing
