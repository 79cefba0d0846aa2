/*
 * Covers reading a material from JSON, overriding a material's values for one renderer, and giving
 * a renderer its own copy of a shared material. The JSON and plain block tests need no scene,
 * while the renderer tests create their objects through WorldFixture. Overrides travel in a loop:
 * the block is filled from the renderer, changed, and set back, and the material's version shows
 * whether anything wrote to the material on the way.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Exception.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "support/WorldFixture.h"

using Engine::Color;
using Engine::Material;
using Engine::MaterialPropertyBlock;

TEST(RenderMaterialTest, ReadsShaderColoursFloatsAndTextures) {
    auto m = Material::FromJson(R"({
      "shader": "Toon",
      "colors": { "_BaseColor": [1, 0.5, 0], "_EmissionColor": [0, 0, 2, 0.5] },
      "floats": { "_Smoothness": 0.25 },
      "textures": { "_BaseMap": "Textures/ground" } })",
                                "Materials/Floor");
    EXPECT_EQ(m->name(), "Materials/Floor");
    EXPECT_EQ(m->shaderName(), "Toon");
    // color() and mainTexture() are shortcuts that return what the JSON stored under _BaseColor
    // and _BaseMap.
    EXPECT_EQ(m->color(), Color(1, 0.5f, 0, 1));  // three components: opaque
    EXPECT_EQ(m->GetColor("_EmissionColor"), Color(0, 0, 2, 0.5f));
    EXPECT_FLOAT_EQ(m->GetFloat("_Smoothness"), 0.25f);
    EXPECT_EQ(m->mainTexture(), "Textures/ground");
    EXPECT_TRUE(m->HasProperty("_Smoothness"));
    EXPECT_FALSE(m->HasProperty("_Metallic"));
    // An absent colour reads as a default Color instead of throwing, so HasProperty is the way to
    // tell absent from set.
    EXPECT_EQ(m->GetColor("_Missing"), Color());
}

TEST(RenderMaterialTest, BadDataNamesTheSourceAndTheProperty) {
    struct Case {
        const char* json;
        const char* message;
    };
    // The two overflow sizes fail at different stages. 1e309 is too large for a double, so the
    // parser stops at column 28, the last character of the number. 1e39 fits a double but not a
    // float, whose limit is about 3.4e38, so it gets past the parser and the error names the
    // property.
    const Case cases[] = {
        {R"({"colors": )", "JSON"},
        {R"({"shader": ""})", "shader"},
        {R"({"colors": {"_BaseColor": [1, 0]}})", "colors._BaseColor"},
        {R"({"colors": {"_BaseColor": "red"}})", "colors._BaseColor"},
        {R"({"colors": [1, 2, 3]})", "colors: must be an object"},
        {R"({"floats": {"_Cutoff": "half"}})", "floats._Cutoff"},
        {R"({"textures": {"_BaseMap": 3}})", "textures._BaseMap"},
        {R"({"floats": {"_Cutoff": 1e309}})",
         "JSON: line 1, column 28: number overflow parsing '1e309'"},
        {R"({"floats": {"_Cutoff": 1e39}})", "floats._Cutoff"},
        {R"({"colors": {"_BaseColor": [1, 1e39, 0]}})", "colors._BaseColor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            Material::FromJson(c.json, "Materials/Bad");
            // Reached only when FromJson accepts the bad text. ADD_FAILURE records the failure
            // without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const Engine::Exception& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("'Materials/Bad'"), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

class RenderPropertyBlockTest : public Testing::WorldFixture {};

TEST_F(RenderPropertyBlockTest, ABlockReusedAcrossColourChangesLeavesTheSharedMaterialAlone) {
    auto body = std::make_shared<Material>();
    body->SetColor(Color::white);
    // Taken after SetColor, so the comparison at the end counts only writes made while the
    // renderers used the material.
    const auto version = body->version();
    auto& enemy = Create("enemy").AddComponent<Engine::SkinnedMeshRenderer>();
    auto& other = Create("other").AddComponent<Engine::SkinnedMeshRenderer>();
    enemy.SetSharedMaterial(body);
    other.SetSharedMaterial(body);

    MaterialPropertyBlock mpb;  // made once, as a component would
    const Color colours[] = {Color::green, Color::blue, Color(1, 0.4f, 0.7f, 1)};
    // Address of the first entry's name. The first round records it and the next two compare
    // against it; a different address would mean the entry had been rebuilt instead of overwritten
    // in place.
    const std::string* storage = nullptr;
    for (const Color& c : colours) {
        enemy.GetPropertyBlock(mpb);
        mpb.SetColor("_BaseColor", c);
        mpb.SetColor("_EmissionColor", c * 0.8122524f);
        enemy.SetPropertyBlock(mpb);

        MaterialPropertyBlock readBack;
        enemy.GetPropertyBlock(readBack);
        EXPECT_EQ(readBack.GetColor("_BaseColor"), c);
        EXPECT_EQ(readBack.GetColor("_EmissionColor"), c * 0.8122524f);
        EXPECT_EQ(readBack.colorCount(), 2);  // replaced, not piled up
        // The block keeps its own storage from one change to the next.
        if (storage) {
            EXPECT_EQ(&mpb.colorAt(0).first, storage);
        }
        storage = &mpb.colorAt(0).first;
    }
    EXPECT_EQ(enemy.sharedMaterial(), body);
    EXPECT_EQ(body->color(), Color::white);
    EXPECT_EQ(body->version(), version);
    EXPECT_TRUE(enemy.HasPropertyBlock());
    EXPECT_FALSE(other.HasPropertyBlock());

    // At death the material is swapped as a whole; the overrides stay on the renderer.
    auto dead = std::make_shared<Material>();
    enemy.SetSharedMaterial(dead);
    enemy.GetPropertyBlock(mpb);
    EXPECT_EQ(mpb.GetColor("_BaseColor"), colours[2]);

    // Setting an empty block removes the renderer's overrides altogether, so HasPropertyBlock
    // turns false again.
    mpb.Clear();
    enemy.SetPropertyBlock(mpb);
    EXPECT_FALSE(enemy.HasPropertyBlock());
}

TEST_F(RenderPropertyBlockTest, TheMaterialPropertyIsAPrivateCopyMadeOnFirstUse) {
    auto shared = std::make_shared<Material>();
    shared->SetName("Body");
    shared->SetColor(Color::red);
    auto& a = Create("a").AddComponent<Engine::MeshRenderer>();
    auto& b = Create("b").AddComponent<Engine::MeshRenderer>();
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);
    // The first call to material() clones the shared material and puts the clone in the renderer's
    // slot. That is why sharedMaterial() returns the clone from then on, while the other renderer
    // still holds the original.
    auto own = a.material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name(), "Body (Instance)");
    EXPECT_EQ(a.material(), own);
    own->SetColor(Color::blue);
    EXPECT_EQ(shared->color(), Color::red);
    EXPECT_EQ(b.sharedMaterial(), shared);
    EXPECT_EQ(a.sharedMaterial(), own);

    // A null slot is accepted and counted. Replacing the list also lets go of the earlier clone,
    // so the next material() call has to clone again.
    a.SetSharedMaterials({shared, nullptr});
    EXPECT_EQ(a.sharedMaterials().size(), 2u);
    EXPECT_NE(a.material(), shared);  // a new copy for the new slot 0
}

TEST(RenderPropertyBlockValuesTest, FloatsAndColoursAreKeptApartAndUnsetOnesReadAsZero) {
    // One name can hold a float and a colour at once; neither setter disturbs the other's value,
    // and Clear drops both kinds.
    MaterialPropertyBlock b;
    b.SetFloat("_Cutoff", 0.5f);
    b.SetColor("_Cutoff", Color::red);
    EXPECT_FLOAT_EQ(b.GetFloat("_Cutoff"), 0.5f);
    EXPECT_EQ(b.GetColor("_Cutoff"), Color::red);
    EXPECT_EQ(b.GetColor("_BaseColor"), Color());
    EXPECT_FALSE(b.HasProperty("_BaseColor"));
    b.Clear();
    EXPECT_TRUE(b.isEmpty());
    EXPECT_FALSE(b.HasFloat("_Cutoff"));
}
