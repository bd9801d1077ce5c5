#pragma once

#include <vector>

#include "platform/display/Connection.h"
#include "platform/display/Event.h"
#include "platform/display/NodeRef.h"

namespace roulette {

class TextField;

// The placeholder fields of one screen visit (the placeholder table names them): a field's grey
// placeholder goes on focus, and comes back on the first watched field left empty when one
// loses the focus. Also the upper-case rule of fields that want it.
class FieldWatch {
  public:
    FieldWatch() = default;
    FieldWatch(const FieldWatch&) = delete;
    FieldWatch& operator=(const FieldWatch&) = delete;

    // Both focus handlers, at most once; unwatch() detaches them while a request is out.
    void watch(TextField& field);
    void unwatch(TextField& field);
    void onFocusINFun(Event& event);
    void onFocusOUTFun(Event& event);
    // Change handler: the whole text of the field in upper case.
    void toUpperCase(Event& event);
    void attachUpperCase(TextField& field);

  private:
    struct Watched {
        NodeRef field;
        bool watched = false;
        Connection focusIn;
        Connection focusOut;
        Connection upperCase;
    };
    Watched& entryFor(TextField& field);
    std::vector<TextField*> watchedFieldsShowing();

    std::vector<Watched> watched_;
};

}  // namespace roulette
