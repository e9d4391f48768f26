/*
 * Holds one entity's custom data as a prototype's own copy and makes new blocks. Both loads accept
 * a block only when it has room for the 24-byte header and its first int32 equals its length; a
 * refused block leaves the copy empty. A successful load remembers either the drawing's entity or
 * the engine's, never both.
 */
#include "import/veCustomEntity.h"

#include "import/CadDrawing.h"
#include "util/GuidFunctions.h"

#include <cstring>

veCustomEntity::veCustomEntity(int typeId, const QString& name, const QString& shortName, int cursorId)
    : typeId_(typeId), name_(name), cursorId_(cursorId)
{
    // An empty short name is not taken.
    if (!shortName.isEmpty())
        shortName_ = shortName;
}

veCustomEntity::~veCustomEntity() = default;

bool veCustomEntity::LoadData(CadDrawing& drawing, CadEntity& entity)
{
    const QByteArray& source = entity.customData;
    std::int32_t size = 0;
    // The length test comes first, so the size field is read only from a block long enough to hold
    // it; a 100-byte block must store 100.
    const bool usable = entity.type == CadEntityType::Custom && source.size() >= kHeaderSize &&
                        (std::memcpy(&size, source.constData(), 4), size == source.size());
    if (!usable) {
        data_.clear();
        entity_ = nullptr;
        return false;
    }
    // The block held is reused when it has the size of the new data.
    if (data_.size() != source.size())
        data_ = QByteArray(source.size(), '\0');
    std::memcpy(data_.data(), source.constData(), static_cast<std::size_t>(source.size()));
    drawing_ = &drawing;
    entity_ = &entity;
    engineEntity_ = 0;
    return true;
}

bool veCustomEntity::LoadData(CadHandle, CadHandle entity)
{
    CadEngineBinding& engine = dz::import::CadEngine();
    const int size = engine.CustomGetSize(entity);
    entity_ = nullptr;
    engineEntity_ = entity;
    if (size < kHeaderSize) {
        data_.clear();
        return false;
    }
    // The block held is reused when it has the size of the new data.
    if (data_.size() != size)
        data_ = QByteArray(size, '\0');
    // The call passes no length, so the buffer must already have the size the engine reported.
    engine.CustomGetData(entity, data_.data());
    std::int32_t stored = 0;
    std::memcpy(&stored, data_.constData(), 4);
    if (stored != size) {
        data_.clear();
        return false;
    }
    return true;
}

void veCustomEntity::SetDrawing(CadDrawing* drawing)
{
    drawing_ = drawing;
    entity_ = nullptr;
    engineEntity_ = 0;
}

QByteArray veCustomEntity::NewBlock(int size)
{
    QByteArray block(size, '\0');
    const std::int32_t header[2] = {size, 1};
    std::memcpy(block.data(), header, 8);
    const GUID id = dz::util::NewUuid();
    // The GUID fields go to bytes 8, 12, 14 and 16 and end at byte 24, so size must be at least
    // 24.
    std::memcpy(block.data() + 8, &id.Data1, 4);
    std::memcpy(block.data() + 12, &id.Data2, 2);
    std::memcpy(block.data() + 14, &id.Data3, 2);
    std::memcpy(block.data() + 16, id.Data4.data(), 8);
    return block;
}
