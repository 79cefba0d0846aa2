#include "engine/gfx/GpuMesh.h"

#include <algorithm>
#include <cstddef>

#include "engine/gfx/ShaderProgram.h"
#include "engine/render/Mesh.h"

namespace Engine {

namespace {

std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

GpuVertex GpuVertex::Make(Vector3 p, Vector3 n, Vector2 uv, Color c) {
    return {{p.x, p.y, p.z},
            {n.x, n.y, n.z},
            {uv.x, uv.y},
            {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}};
}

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
    glVertexAttribPointer(ShaderProgram::VertexColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, color)));
}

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
    for (std::size_t i = 0; i < positions.size(); ++i)
        vertices[i] = GpuVertex::Make(positions[i], normals.empty() ? Vector3::zero : normals[i],
                                      uv.empty() ? Vector2::zero : uv[i],
                                      colors.empty() ? Color::white : colors[i]);
    std::vector<std::uint32_t> indices;
    gpu.subMeshes.clear();
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
        const auto& list = mesh->GetIndices(s);
        gpu.subMeshes.push_back({static_cast<int>(indices.size()), static_cast<int>(list.size())});
        for (int index : list) indices.push_back(static_cast<std::uint32_t>(index));
    }

    if (!gpu.vertexArray) {
        gpu.vertexArray = Gl::MakeVertexArray();
        gpu.vertices = Gl::MakeBuffer();
        gpu.indices = Gl::MakeBuffer();
    }
    glBindVertexArray(gpu.vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    SetGpuVertexLayout();
    glBindVertexArray(0);
    gpu.version = mesh->version();
    gpu.source = mesh;
    return &gpu;
}

void MeshCache::Sweep() {
    std::erase_if(meshes_, [](const auto& entry) { return entry.second.source.expired(); });
}

void DynamicGeometry::AddQuadIndices() {
    const auto base = static_cast<std::uint32_t>(vertices.size() - 4);
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
}

void DynamicGeometry::Upload() {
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

void DynamicGeometry::Draw(int first, int count) {
    glDrawElements(
        GL_TRIANGLES, count, GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)));
}

}  // namespace Engine
