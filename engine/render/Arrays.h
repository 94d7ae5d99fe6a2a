#pragma once
#include <cstddef>
#include <vector>

namespace engine {

// A dense row-major 2-D array, [row, column] (terrain heights are [z, x]).
template <class T>
class Array2D {
public:
    Array2D() = default;
    Array2D(int rows, int cols, T fill = T()) : rows_(rows), cols_(cols), data_(size_t(rows) * size_t(cols), fill) {}
    // Over `storage`, sized to fit: values it already held stay as they were (the caller writes them all).
    Array2D(int rows, int cols, std::vector<T>&& storage) : rows_(rows), cols_(cols), data_(std::move(storage)) {
        data_.resize(size_t(rows) * size_t(cols));
    }

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool empty() const { return data_.empty(); }
    T& operator()(int r, int c) { return data_[size_t(r) * size_t(cols_) + size_t(c)]; }
    const T& operator()(int r, int c) const { return data_[size_t(r) * size_t(cols_) + size_t(c)]; }
    bool contains(int r, int c) const { return r >= 0 && c >= 0 && r < rows_ && c < cols_; }
    std::vector<T>& data() { return data_; }
    const std::vector<T>& data() const { return data_; }

private:
    int rows_ = 0, cols_ = 0;
    std::vector<T> data_;
};

// A dense 3-D array, [row, column, layer] (splat maps are [z, x, layer]).
template <class T>
class Array3D {
public:
    Array3D() = default;
    Array3D(int rows, int cols, int layers, T fill = T())
        : rows_(rows), cols_(cols), layers_(layers), data_(size_t(rows) * size_t(cols) * size_t(layers), fill) {}
    // Over `storage`, sized to fit: values it already held stay as they were (the caller writes them all).
    Array3D(int rows, int cols, int layers, std::vector<T>&& storage)
        : rows_(rows), cols_(cols), layers_(layers), data_(std::move(storage)) {
        data_.resize(size_t(rows) * size_t(cols) * size_t(layers));
    }

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    int layers() const { return layers_; }
    bool empty() const { return data_.empty(); }
    T& operator()(int r, int c, int l) { return data_[(size_t(r) * size_t(cols_) + size_t(c)) * size_t(layers_) + size_t(l)]; }
    const T& operator()(int r, int c, int l) const {
        return data_[(size_t(r) * size_t(cols_) + size_t(c)) * size_t(layers_) + size_t(l)];
    }
    std::vector<T>& data() { return data_; }
    const std::vector<T>& data() const { return data_; }

private:
    int rows_ = 0, cols_ = 0, layers_ = 0;
    std::vector<T> data_;
};

}  // namespace engine
