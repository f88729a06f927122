// Loaders for the assets that are plain data files: templates and materials.
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/scene/AssetFiles.h"
#include "platform/scene/Assets.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/ObjectBuilder.h"
#include "platform/scene/SceneFileReader.h"

namespace tv {

namespace {

// "templates/Tree" -> assets/templates/Tree.json, checked once by a dry-run build so a bad
// template fails when it is first referenced, not when it is first cloned.
std::shared_ptr<Template> LoadTemplate(const std::string& path, std::string& error) {
    auto templ = std::make_shared<Template>();
    if (!SceneFileReader::ReadTemplate(path, *templ, error)) return nullptr;
    // In the cache before the check, so a template that refers to itself finds itself.
    Assets::Put<Template>(path, templ);
    if (!ObjectBuilder::CheckTemplate(*templ, error)) {
        Assets::Forget<Template>(path);
        return nullptr;
    }
    return templ;
}

// "materials/Cloud" -> assets/materials/Cloud.json: {"color": [r, g, b, a], "unlit": false},
// optionally block textures: "texture", "topTexture", "bottomTexture" ("textures/sand").
std::shared_ptr<Material> LoadMaterial(const std::string& path, std::string& error) {
    const std::string file = AssetFiles::JsonPath(path);
    Json j;
    if (!AssetFiles::ReadJsonNamed(file, j, error)) return nullptr;
    Scene scratch("read");
    BuildContext ctx(scratch, file);
    auto material = std::make_shared<Material>();
    material->name = path;
    if (!j.is_object()) {
        ctx.Fail("expected a material {\"color\": [r, g, b, a], \"unlit\": false}, found " + JsonKind(j));
    }
    for (auto it = j.begin(); j.is_object() && it != j.end() && !ctx.failed(); ++it) {
        ctx.field = it.key();
        if (it.key() == "color") ReadField(material->color, it.value(), ctx);
        else if (it.key() == "unlit") ReadField(material->unlit, it.value(), ctx);
        else if (it.key() == "texture") ReadField(material->texture, it.value(), ctx);
        else if (it.key() == "topTexture") ReadField(material->topTexture, it.value(), ctx);
        else if (it.key() == "bottomTexture") ReadField(material->bottomTexture, it.value(), ctx);
        else ctx.Fail("unknown key (a material has color, unlit, texture, topTexture and bottomTexture)");
    }
    if (ctx.failed()) {
        error = ctx.error();
        return nullptr;
    }
    return material;
}

const bool loaders = [] {
    Assets::SetLoader<Template>(LoadTemplate);
    Assets::SetLoader<Material>(LoadMaterial);
    return true;
}();

}  // namespace

}  // namespace tv
