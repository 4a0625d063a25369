/*
 * Resolves the texture names of materials into either a decoded embedded image or the path of a
 * file on disk. find() is the way in: it looks in its two caches, then among the scene's embedded
 * textures, then on disk through findFile. Successes and failures are both remembered under the
 * name as given, so repeated requests neither decode nor search again, and a failure is reported
 * once, with the material that asked first.
 */
#include "tools/zuexport/zuModelTextures.h"

#include "foundation/core/zuReport.h"

#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The error_code overload does not throw; a path that cannot be examined counts as no file.
bool isFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// Turns "my%20wood.png" into "my wood.png". A percent sign without two hex digits after it stays
// as it is, so "100%.png" is unchanged and stoi is given only valid digits.
std::string percentDecoded(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            // With the loop's own step this passes all three characters of the sequence.
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string lower(std::string s) {
    // tolower is undefined for negative values, which a plain char above 127 may be, hence the
    // cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A file of that name in the folder, compared without case.
fs::path findIgnoringCase(const fs::path& folder, const std::string& base) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return {};
    const std::string wanted = lower(base);
    // increment(ec) is used because ++ would throw on a read error; here an error ends the search.
    // If several names differ only in case, the first one listed wins, and the listing order is
    // unspecified.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (lower(it->path().filename().string()) == wanted && isFile(it->path())) return it->path();
    return {};
}

// The embedded texture the name stands for: "*N" is the N-th; another name is the one whose file
// name has the same last part. Null when none.
const aiTexture* embeddedTexture(const aiScene& scene, const std::string& given) {
    if (!scene.mTextures || scene.mNumTextures == 0) return nullptr;
    if (!given.empty() && given[0] == '*') {
        const std::string digits = given.substr(1);
        // Nine digits at most keep the number within 32 bits, so stoul cannot throw for range.
        if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
            return nullptr;
        const unsigned long index = std::stoul(digits);
        // N counts from 0: with two textures, "*1" is the last and "*2" gives null.
        return index < scene.mNumTextures ? scene.mTextures[index] : nullptr;
    }
    // Splits at either separator, so "C:\art\wood.png" and "tex/wood.png" both come down to
    // "wood.png". The comparison that follows is case-sensitive.
    auto last = [](const std::string& s) {
        size_t slash = s.find_last_of("/\\");
        return slash == std::string::npos ? s : s.substr(slash + 1);
    };
    const std::string wanted = last(given);
    for (unsigned i = 0; i < scene.mNumTextures; ++i)
        if (scene.mTextures[i] && last(scene.mTextures[i]->mFilename.C_Str()) == wanted)
            return scene.mTextures[i];
    return nullptr;
}

// Searched in this order under the model's folder; the first hit wins.
const char* const kTextureFolders[] = {"", "textures", "Textures", "texture", "tex", "maps", "images"};

} // namespace

zuModelTextures::zuModelTextures(const aiScene& scene, std::string modelPath) : _scene(scene) {
    // Empty when the model path is a bare file name; findFile then uses the current directory.
    _folder = fs::path(modelPath).parent_path().string();
}

std::string zuModelTextures::findFile(const std::string& given) const {
    std::string name = given;
    // Lets paths written on Windows split into folders on other platforms too.
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.rfind("file://", 0) == 0) name = name.substr(7);
    while (name.rfind("./", 0) == 0) name = name.substr(2);
    if (name.empty()) return {};
    const fs::path folder = _folder.empty() ? fs::path(".") : fs::path(_folder);

    // Candidates run from the most exact to the loosest, and the literal spelling precedes the
    // decoded one, so a file whose name really contains "%20" is preferred. For "../art/wood.png"
    // and a model in "models", "models/../art/wood.png" is tried before
    // "models/textures/wood.png".
    std::vector<fs::path> tries;
    if (fs::path(name).is_absolute()) tries.push_back(name);
    tries.push_back(folder / name);
    tries.push_back(folder / percentDecoded(name));
    // Dropping the directories lets a path from another machine match a file kept near the model.
    const std::string base = fs::path(name).filename().string();
    const std::string decodedBase = fs::path(percentDecoded(name)).filename().string();
    for (const char* sub : kTextureFolders) {
        tries.push_back(folder / sub / base);
        if (decodedBase != base) tries.push_back(folder / sub / decodedBase);
    }
    for (const fs::path& p : tries)
        if (!p.filename().empty() && isFile(p)) return p.lexically_normal().string();
    // Listing folders is the last resort: an exact match in any folder beats one that differs in
    // case in an earlier folder.
    for (const char* sub : kTextureFolders)
        if (fs::path p = findIgnoringCase(folder / sub, base); !p.empty())
            return p.lexically_normal().string();
    return {};
}

// Returns an RGBA8 image, or null with `reason` filled in to complete the caller's warning. A
// height of 0 marks a compressed image file; otherwise the data is width x height texels.
zuSmartPointer<zuImage> zuModelTextures::decodeEmbedded(const aiTexture& t, const char* name,
                                                        std::string& reason) {
    zuSmartPointer<zuImage> image = zuCreate<zuImage>(zuGetMemoryPool("ImageObject"));
    if (!t.pcData || t.mWidth == 0) {
        reason = "it holds no data";
        return nullptr;
    }
    if (t.mHeight == 0) {
        // Compressed: mWidth bytes of an image file.
        if (!image->load(t.pcData, t.mWidth, name)) {
            reason = "its data is no image that can be read";
            return nullptr;
        }
        // Raw pixels go to the texture builders as 32-bit RGBA.
        if (image->getFormat() != zuImage::FORMAT_RGBA8 && !image->convert(zuImage::FORMAT_RGBA8)) {
            reason = "its pixels cannot be turned into RGBA";
            return nullptr;
        }
    } else {
        const int limit = zuImage::getMaxDecodedSide();
        // Compared as unsigned before the casts to int below, since a huge width could otherwise
        // turn negative and pass.
        if (t.mWidth > static_cast<unsigned>(limit) || t.mHeight > static_cast<unsigned>(limit)) {
            reason = "it is " + std::to_string(t.mWidth) + " x " + std::to_string(t.mHeight) +
                     " pixels, more than the " + std::to_string(limit) + " a side that images may have";
            return nullptr;
        }
        const int w = static_cast<int>(t.mWidth), h = static_cast<int>(t.mHeight);
        if (!image->allocate(zuImage::FORMAT_RGBA8, w, h)) {
            reason = "its size cannot be held";
            return nullptr;
        }
        // Texels are stored blue, green, red, alpha.
        for (int y = 0; y < h; ++y) {
            unsigned char* row = image->getRow(y);
            // Widened before multiplying: row 50000 of an image 50000 wide starts at texel
            // 2500000000, more than a 32-bit int holds.
            const aiTexel* src = t.pcData + size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x) {
                row[4 * x] = src[x].r;
                row[4 * x + 1] = src[x].g;
                row[4 * x + 2] = src[x].b;
                row[4 * x + 3] = src[x].a;
            }
        }
    }
    image->setName(name);
    return image;
}

// On success `out` has a name and either an image (embedded) or a file path; on failure it is not
// touched.
bool zuModelTextures::find(const std::string& given, const char* material, Found& out) {
    if (auto it = _found.find(given); it != _found.end()) {
        out = it->second;
        return true;
    }
    // Silent, because the warning was given when the name was recorded as missing.
    if (_missing.count(given)) return false;
    Found f;
    // A "*N" name that matches nothing stops here and is never looked for on disk.
    if (!given.empty() && given[0] == '*' && !embeddedTexture(_scene, given)) {
        zuReportWarning(
            "material \"%s\": the texture \"%s\" names an embedded texture the model does not hold; "
            "it is left out.",
            material, given.c_str());
        _missing[given] = true;
        return false;
    }
    // An embedded texture takes precedence over a file of the same name, and one that fails to
    // decode is not searched for on disk.
    if (const aiTexture* embedded = embeddedTexture(_scene, given)) {
        std::string name = embedded->mFilename.length ? embedded->mFilename.C_Str() : given;
        // A stored name of "tex/wood.png" gives "wood.png"; a texture without a stored name goes
        // by the given one, such as "*0".
        name = fs::path(name).filename().string();
        if (name.empty()) name = given;
        std::string reason;
        f.image = decodeEmbedded(*embedded, name.c_str(), reason);
        if (!f.image) {
            zuReportWarning("material \"%s\": the embedded texture \"%s\" is left out: %s.", material,
                            given.c_str(), reason.c_str());
            _missing[given] = true;
            return false;
        }
        f.name = name;
    } else {
        f.file = findFile(given);
        if (f.file.empty()) {
            zuReportWarning("material \"%s\": the texture file \"%s\" is not found; the texture is left out.",
                            material, given.c_str());
            _missing[given] = true;
            return false;
        }
        f.name = fs::path(f.file).filename().string();
    }
    // The key is the name exactly as given, so two spellings of one file get separate entries.
    _found[given] = f;
    out = f;
    return true;
}
