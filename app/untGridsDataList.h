#pragma once
// The main window's grid-data objects, indexed as the window's handlers
// address them: entries 0 to 2 bind the three formula grids, entries 3 to
// 17 the settings and monitor grids (entry 3 + the grid's Tag). The list
// owns what is put into it and frees it with itself, or earlier on request.

#include <array>
#include <memory>
#include <stdexcept>
#include <type_traits>

class TFGridsData;
class TDGridsData;

class TGridsDataList
{
public:
    static constexpr int Count = 18;
    static constexpr int FormulaCount = 3;

    TGridsDataList() = default;
    TGridsDataList(const TGridsDataList &) = delete;
    TGridsDataList &operator=(const TGridsDataList &) = delete;

    // Entries 0 to 2; null when not set or the index is outside.
    TFGridsData *Formula(int index) const
    {
        return index >= 0 && index < FormulaCount ? FFormulas[index].get() : nullptr;
    }
    // Entries 3 to 17 (3 + grid Tag); null when not set or outside.
    TDGridsData *Table(int index) const
    {
        return index >= FormulaCount && index < Count ? FTables[index - FormulaCount].get() : nullptr;
    }

    // Takes ownership of a formula object (entries 0..2) or a device-table
    // object (entries 3..17); the object's own type frees it. Replacing an
    // entry frees the object it held.
    template <class T>
    void Own(int index, T *object)
    {
        if constexpr (std::is_convertible_v<T *, TFGridsData *>) {
            if (index < 0 || index >= FormulaCount)
                throw std::out_of_range("formula grid data index");
            FFormulas[index] = Holder<TFGridsData>(object, [](TFGridsData *p) { delete static_cast<T *>(p); });
        } else {
            static_assert(std::is_convertible_v<T *, TDGridsData *>, "not a grid-data object");
            if (index < FormulaCount || index >= Count)
                throw std::out_of_range("device table grid data index");
            FTables[index - FormulaCount] = Holder<TDGridsData>(object, [](TDGridsData *p) { delete static_cast<T *>(p); });
        }
    }

    // Frees entries 0 to 2.
    void FreeFormulas()
    {
        for (auto &f : FFormulas)
            f.reset();
    }
    // Frees entries 3 to 17.
    void FreeTables()
    {
        for (auto &t : FTables)
            t.reset();
    }

private:
    template <class T>
    using Holder = std::unique_ptr<T, void (*)(T *)>;
    template <class T>
    static Holder<T> Empty() { return Holder<T>(nullptr, [](T *) {}); }

    std::array<Holder<TFGridsData>, FormulaCount> FFormulas{
        Empty<TFGridsData>(), Empty<TFGridsData>(), Empty<TFGridsData>()};
    std::array<Holder<TDGridsData>, Count - FormulaCount> FTables{
        Empty<TDGridsData>(), Empty<TDGridsData>(), Empty<TDGridsData>(), Empty<TDGridsData>(),
        Empty<TDGridsData>(), Empty<TDGridsData>(), Empty<TDGridsData>(), Empty<TDGridsData>(),
        Empty<TDGridsData>(), Empty<TDGridsData>(), Empty<TDGridsData>(), Empty<TDGridsData>(),
        Empty<TDGridsData>(), Empty<TDGridsData>(), Empty<TDGridsData>()};
};
