#pragma once
// An edit session on the data of one vertex array, component by component: open editing on a
// component (its type and index), write through the edit window (the first entry, the distance
// between entries and how many there are), close. Closing moves the array's data version on, so the
// next draw uploads what was written. Made on the stack around the writes:
//
//   zuVertexStream stream(array);
//   zuVertexStream::Window w;
//   if (stream.openEdit(ZU_VERTEX_DATA_POSITION, 0, w)) { ... w.at<zuVec3f>(i) = p; ... }
//   stream.closeEdit(ZU_VERTEX_DATA_POSITION, 0);
#include "foundation/gfx/zuVertexArray2.h"

#include <cstddef>
#include <cstdint>

class ZU_GFX_API zuVertexStream {
public:
    struct Window {
        unsigned char* data = nullptr;
        uint32_t count = 0;  // the entries that may be written: the array's vertex count
        uint32_t stride = 0; // bytes from one entry to the next
        template <class T> T& at(uint32_t i) const {
            return *reinterpret_cast<T*>(data + size_t(i) * stride);
        }
    };

    explicit zuVertexStream(zuVertexArray2* array) : _array(array) {}
    zuVertexArray2* getVertexArray() const { return _array; }

    // Whether the array holds vertices to edit (positions and a vertex count above 0).
    bool hasData() const;
    // The window on the component of that type and index; false (the window empty) when the array
    // has no such component or it holds fewer entries than the array's vertex count.
    bool openEdit(ZU_VERTEX_DATA_TYPE type, int index, Window& window);
    // Ends an edit: the data changed.
    void closeEdit(ZU_VERTEX_DATA_TYPE type, int index);
    // How colours are packed in the stream's colour component (a ZU_COLOR_FORMAT_... value).
    int getColorFormat() const;

private:
    zuVertexArray2* _array;
};
