/*
 * Turns scene meshes, per-instance placements and per-frame geometry into GL buffers and draws
 * them. MeshCache::Get interleaves a mesh's arrays into GpuVertex records, joins its sub-meshes
 * into one index buffer and gives meshes with equal data equal ids. InstanceBuffer gathers
 * matrices with Add and sends them with Upload; its Draw then points the mesh's own vertex array
 * at a slice of them. DynamicGeometry refills its buffers at each Upload and leaves its vertex
 * array bound, which its static Draw relies on.
 */
#include "engine/gfx/GpuMesh.h"

#include <algorithm>
#include <cstddef>

#include "engine/gfx/ShaderProgram.h"
#include "engine/render/Mesh.h"

namespace Engine {

namespace {

// Clamping first keeps the cast in range, and the added half rounds to nearest: 0.5 becomes 128,
// and 1 becomes 255.5, cut to 255.
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Multiplication wraps modulo 2^64. Passing an earlier result as `h` continues one hash over
// several blocks.
std::uint64_t Hash(std::uint64_t h, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

// Reads the elements' raw bytes, so T must have no padding.
template <typename T>
std::uint64_t Hash(std::uint64_t h, const std::vector<T>& values) {
    // The length goes in first, so the same values split differently between two neighbouring
    // lists feed different bytes to the hash.
    const std::size_t n = values.size();
    h = Hash(h, &n, sizeof n);
    return values.empty() ? h : Hash(h, values.data(), values.size() * sizeof(T));
}

// Compares the real data behind a matching hash, so a collision cannot merge two different meshes.
// Texture coordinates are left out on purpose: only the content id depends on them.
bool SameShape(const Mesh& a, const Mesh& b) {
    if (a.vertices() != b.vertices() || a.normals() != b.normals() || a.colors() != b.colors() ||
        a.subMeshCount() != b.subMeshCount())
        return false;
    for (int s = 0; s < a.subMeshCount(); ++s)
        if (a.GetIndices(s) != b.GetIndices(s)) return false;
    return true;
}

}  // namespace

// The lock keeps the example alive while it is compared, and the version check skips one edited
// since its id was given. Both maps draw on one counter: the first mesh gets shape 1 and content
// 2, an equal one gets the same pair, and one differing only in uv gets shape 1 and content 3.
template <typename Same>
std::uint32_t MeshCache::IdOf(std::multimap<std::uint64_t, Known>& known, std::uint64_t hash,
                              const std::shared_ptr<Mesh>& mesh, Same same) {
    const auto [begin, end] = known.equal_range(hash);
    for (auto it = begin; it != end; ++it) {
        const auto example = it->second.mesh.lock();
        if (example && example->version() == it->second.version && same(*example, *mesh))
            return it->second.id;
    }
    const std::uint32_t id = nextId_++;
    known.emplace(hash, Known{mesh, mesh->version(), id});
    return id;
}

GpuVertex GpuVertex::Make(Vector3 p, Vector3 n, Vector2 uv, Color c) {
    return {{p.x, p.y, p.z},
            {n.x, n.y, n.z},
            {uv.x, uv.y},
            {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}};
}

// Each pointer call records the buffer then bound to GL_ARRAY_BUFFER in the bound vertex array. A
// vertex takes 36 bytes, with its fields at 0, 12, 24 and 32.
void SetGpuVertexLayout() {
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    glEnableVertexAttribArray(ShaderProgram::Position);
    glVertexAttribPointer(ShaderProgram::Position, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(ShaderProgram::Normal);
    glVertexAttribPointer(ShaderProgram::Normal, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(ShaderProgram::TexCoord);
    glVertexAttribPointer(ShaderProgram::TexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, uv)));
    glEnableVertexAttribArray(ShaderProgram::VertexColor);
    // GL_TRUE maps the bytes 0 to 255 back to 0 to 1 for the shader.
    glVertexAttribPointer(ShaderProgram::VertexColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, color)));
}

// The pointer stays good while other meshes are added, since map nodes do not move, but Sweep may
// erase it. A changed mesh is uploaded again into the same entry.
const GpuMesh* MeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->vertexCount() == 0) return nullptr;
    GpuMesh& gpu = meshes_[mesh.get()];
    // A new mesh at a freed one's address is told apart by its weak handle.
    if (gpu.vertexArray && gpu.version == mesh->version() && gpu.source.lock().get() == mesh.get())
        return &gpu;

    const auto& positions = mesh->vertices();
    const auto& normals = mesh->normals();
    const auto& uv = mesh->uv();
    const auto& colors = mesh->colors();
    std::vector<GpuVertex> vertices(positions.size());
    // Only an empty list falls back to a default; one that is not empty is read at every vertex
    // index, so it must be as long as the positions.
    for (std::size_t i = 0; i < positions.size(); ++i)
        vertices[i] = GpuVertex::Make(positions[i], normals.empty() ? Vector3::zero : normals[i],
                                      uv.empty() ? Vector2::zero : uv[i],
                                      colors.empty() ? Color::white : colors[i]);
    std::vector<std::uint32_t> indices;
    gpu.subMeshes.clear();
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
        const auto& list = mesh->GetIndices(s);
        // Sub-meshes of 6 and 3 indices give the ranges {0, 6} and {6, 3}. The indices need no
        // shift, as all sub-meshes share one vertex list.
        gpu.subMeshes.push_back({static_cast<int>(indices.size()), static_cast<int>(list.size())});
        for (int index : list) indices.push_back(static_cast<std::uint32_t>(index));
    }

    if (!gpu.vertexArray) {
        gpu.vertexArray = Gl::MakeVertexArray();
        gpu.vertices = Gl::MakeBuffer();
        gpu.indices = Gl::MakeBuffer();
    }
    // The vertex array comes first because it stores the index buffer binding made below.
    glBindVertexArray(gpu.vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    SetGpuVertexLayout();
    // Unbound so that a later index buffer binding does not land in this vertex array.
    glBindVertexArray(0);
    gpu.version = mesh->version();
    gpu.source = mesh;
    // Starting from a real vertex rather than zero keeps the origin out of the box of a mesh that
    // lies away from it.
    gpu.low = gpu.high = positions.front();
    for (const Vector3& p : positions) {
        gpu.low = Vector3::Min(gpu.low, p);
        gpu.high = Vector3::Max(gpu.high, p);
    }

    std::uint64_t shapeHash = 1469598103934665603ull;
    shapeHash = Hash(shapeHash, positions);
    shapeHash = Hash(shapeHash, normals);
    shapeHash = Hash(shapeHash, colors);
    shapeHash = Hash(shapeHash, indices);
    // The ranges count too, so the same triangles divided differently into sub-meshes are another
    // shape.
    shapeHash = Hash(shapeHash, gpu.subMeshes);
    gpu.shape = IdOf(shapes_, shapeHash, mesh, SameShape);
    gpu.content = IdOf(contents_, Hash(shapeHash, uv), mesh, [](const Mesh& a, const Mesh& b) {
        return a.uv() == b.uv() && SameShape(a, b);
    });
    return &gpu;
}

// Erasing an entry deletes its GL objects. A copy keeps its id after the example behind it is
// dropped, while an equal mesh uploaded later gets a new one; equal ids thus mean equal data, but
// different ids do not prove a difference.
void MeshCache::Sweep() {
    std::erase_if(meshes_, [](const auto& entry) { return entry.second.source.expired(); });
    auto gone = [](const auto& entry) {
        const auto mesh = entry.second.mesh.lock();
        return !mesh || mesh->version() != entry.second.version;
    };
    std::erase_if(shapes_, gone);
    std::erase_if(contents_, gone);
}

int InstanceBuffer::Add(const Matrix4x4& model) {
    Instance instance{};
    std::copy_n(model.m, 16, instance.model);
    // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
    // scales a normal's x by 0.5.
    const Matrix4x4 normal = model.inverse().transpose();
    // Packs columns of four floats into columns of three: column 1, row 2 moves from index 6 to 5.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            instance.normal[column * 3 + row] = normal.m[column * 4 + row];
    instances_.push_back(instance);
    return static_cast<int>(instances_.size()) - 1;
}

// The buffer is made on first use, so constructing this object needs no GL context.
void InstanceBuffer::Upload() {
    if (instances_.empty()) return;
    if (!buffer_) buffer_ = Gl::MakeBuffer();
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
                 instances_.data(), GL_STREAM_DRAW);
}

void InstanceBuffer::Draw(const GpuMesh& mesh, const GpuMesh::Range& range, int first,
                          int count) const {
    glBindVertexArray(mesh.vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.get());
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(Instance);
    auto column = [&](GLuint slot, int size, std::size_t offset) {
        glEnableVertexAttribArray(slot);
        glVertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offset));
        // Divisor 1 steps the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(slot, 1);
    };
    // A matrix attribute fills one slot per column, hence four slots here and three for the
    // normals.
    for (int c = 0; c < 4; ++c)
        column(ShaderProgram::Model + static_cast<GLuint>(c), 4,
               offsetof(Instance, model) + static_cast<std::size_t>(c) * 4 * sizeof(float));
    for (int c = 0; c < 3; ++c)
        column(ShaderProgram::NormalMatrix + static_cast<GLuint>(c), 3,
               offsetof(Instance, normal) + static_cast<std::size_t>(c) * 3 * sizeof(float));
    // GL wants the start in bytes, at 4 per index: `first` = 6 becomes 24.
    glDrawElementsInstanced(
        GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(range.first) * 4), count);
}

// Sets the constant values GL uses for slots whose arrays are disabled, as they are in
// DynamicGeometry's vertex array. They belong to the context, not to a vertex array.
void InstanceBuffer::SetIdentityPlacement() {
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttrib4f(ShaderProgram::Model + c, c == 0 ? 1.0f : 0.0f, c == 1 ? 1.0f : 0.0f,
                         c == 2 ? 1.0f : 0.0f, c == 3 ? 1.0f : 0.0f);
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttrib3f(ShaderProgram::NormalMatrix + c, c == 0 ? 1.0f : 0.0f,
                         c == 1 ? 1.0f : 0.0f, c == 2 ? 1.0f : 0.0f);
}

// The quad's four vertices must already be in the list. With 8 vertices the base is 4, giving 4,
// 5, 6 and 4, 6, 7.
void DynamicGeometry::AddQuadIndices() {
    const auto base = static_cast<std::uint32_t>(vertices.size() - 4);
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
}

void DynamicGeometry::Upload() {
    // The layout is set only once: refilling a buffer with glBufferData keeps its name, so the
    // recorded pointers still hold.
    if (!vertexArray_) {
        vertexArray_ = Gl::MakeVertexArray();
        vertexBuffer_ = Gl::MakeBuffer();
        indexBuffer_ = Gl::MakeBuffer();
        glBindVertexArray(vertexArray_.get());
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.get());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_.get());
        SetGpuVertexLayout();
    }
    glBindVertexArray(vertexArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
}

// Uses whatever vertex array is bound, so no other may be bound between this object's Upload and
// the call.
void DynamicGeometry::Draw(int first, int count) {
    glDrawElements(
        GL_TRIANGLES, count, GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)));
}

}  // namespace Engine
