#pragma once
// Where a texture that a model names comes from: an image file, found the way the format's own
// tools find it, or an image embedded in the model file.
#include "foundation/gfx/zuImage.h"

#include <map>
#include <string>

struct aiScene;
struct aiTexture;

class zuModelTextures {
public:
    zuModelTextures(const aiScene& scene, std::string modelPath);

    struct Found {
        std::string file;              // an image file to load, or
        zuSmartPointer<zuImage> image; // the decoded image of an embedded texture (RGBA, top row first)
        std::string name;              // what the texture is called (its file's base name)
    };

    // Looks the texture up as the model names it ("*1" or a name that an embedded texture carries
    // names an embedded one). A file is looked for, in this order: the name as given when it is an
    // absolute path; relative to the model's folder (backslashes read as separators, a "file://"
    // prefix and "./" dropped, then percent-decoded as glTF URIs are); its base name in the
    // model's folder and in the usual texture subfolders ("textures", "Textures", "texture", "tex",
    // "maps", "images"); the same ignoring case. Answers false when nothing is found or the
    // embedded image cannot be decoded (reported with `material`'s name). Results are cached.
    bool find(const std::string& given, const char* material, Found& out);

    // The pixels of an embedded texture: compressed ones decode by content (PNG, JPEG, ...); raw
    // ones are taken as they are stored. Sizes beyond the image decoding limit are refused.
    static zuSmartPointer<zuImage> decodeEmbedded(const aiTexture& texture, const char* name,
                                                  std::string& reason);

private:
    std::string findFile(const std::string& given) const;

    const aiScene& _scene;
    std::string _folder; // the model's folder, "" for the current one
    std::map<std::string, Found> _found;
    std::map<std::string, bool> _missing;
};
