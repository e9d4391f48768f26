/*
 * Builds a palette of limited size for uncompressed device-independent bitmaps with an octree.
 * ProcessImage checks the header, decodes the pixels and hands each to AddColour, which goes down
 * one level per bit of the channels and adds the pixel to a leaf. When the leaves outnumber
 * maxLeaves_, ReduceTree folds the children of a deep node into it. GetColorTable averages the
 * leaves without changing the tree. Nothing empties the tree between calls, so images processed
 * one after another share one palette.
 */
#include "util/utCQuantizer.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kMostColourBits = 8;
constexpr int kFewestLeaves = 16;
constexpr int kChildren = 8;

constexpr std::uint32_t kMinHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0;
constexpr std::int64_t kPaletteEntryBytes = 4;

std::uint32_t U32(QByteArrayView bytes, qsizetype at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]))
           | (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8)
           | (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16)
           | (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24);
}

std::uint16_t U16(QByteArrayView bytes, qsizetype at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at])
                                      | (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// The sums are 64-bit because a 32-bit one is full after 16843009 pixels of value 255.
struct LeafColour {
    std::uint64_t pixels = 0;
    std::uint64_t red = 0;
    std::uint64_t green = 0;
    std::uint64_t blue = 0;
    std::uint64_t alpha = 0;
};

utPaletteEntry Average(const LeafColour& c)
{
    if (c.pixels == 0)
        return {};
    return {static_cast<std::uint8_t>(c.blue / c.pixels), static_cast<std::uint8_t>(c.green / c.pixels),
            static_cast<std::uint8_t>(c.red / c.pixels), static_cast<std::uint8_t>(c.alpha / c.pixels)};
}

} // namespace

struct utCQuantizer::Node {
    bool isLeaf = false;
    LeafColour colour;
    std::array<std::unique_ptr<Node>, kChildren> children;
    // Links the inner nodes of one level into a list that starts in reducible_. It does not own:
    // each node belongs to its parent's children, and the first one to root_.
    Node* next = nullptr;
};

// A request below 16 still gets a limit of 16 leaves, which GetColorTable merges later; a depth
// outside 0 to 8 becomes 8, the bits of a channel.
utCQuantizer::utCQuantizer(int requestedColours, int colourBits)
    : requestedColours_(requestedColours),
      maxLeaves_(std::max(requestedColours, kFewestLeaves)),
      colourBits_((colourBits < 0 || colourBits > kMostColourBits) ? kMostColourBits : colourBits)
{
}

utCQuantizer::~utCQuantizer() = default;

void utCQuantizer::AddColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
{
    std::unique_ptr<Node>* slot = &root_;
    for (int level = 0;; ++level) {
        if (!*slot) {
            *slot = std::make_unique<Node>();
            Node& created = **slot;
            if (level == colourBits_) {
                created.isLeaf = true;
                ++leafCount_;
            } else {
                created.next = reducible_[static_cast<std::size_t>(level)];
                reducible_[static_cast<std::size_t>(level)] = &created;
            }
        }
        Node& node = **slot;
        // A leaf can also sit above level colourBits_ after a fold, so the walk ends on the flag
        // and not on the level.
        if (node.isLeaf) {
            node.colour.pixels += 1;
            node.colour.red += red;
            node.colour.green += green;
            node.colour.blue += blue;
            node.colour.alpha += alpha;
            return;
        }
        const int mask = 0x80 >> level;
        // For red 200, green 100 and blue 50 the index is 4 at level 0, 6 at level 1 and 3 at
        // level 2. Alpha takes no part in the path.
        const int index = ((red & mask) ? 4 : 0) | ((green & mask) ? 2 : 0) | ((blue & mask) ? 1 : 0);
        slot = &node.children[static_cast<std::size_t>(index)];
    }
}

void utCQuantizer::ReduceTree()
{
    // The deepest level below the leaves that still has inner nodes: their
    // children are all leaves.
    int level = colourBits_ - 1;
    while (level >= 0 && reducible_[static_cast<std::size_t>(level)] == nullptr)
        --level;
    if (level < 0)
        return;
    Node* node = reducible_[static_cast<std::size_t>(level)];
    // The node must leave the list as it becomes a leaf, or it would be folded again with no
    // children and the count would rise by one.
    reducible_[static_cast<std::size_t>(level)] = node->next;
    node->next = nullptr;

    int merged = 0;
    for (auto& child : node->children) {
        if (!child)
            continue;
        node->colour.pixels += child->colour.pixels;
        node->colour.red += child->colour.red;
        node->colour.green += child->colour.green;
        node->colour.blue += child->colour.blue;
        node->colour.alpha += child->colour.alpha;
        child.reset();
        ++merged;
    }
    node->isLeaf = true;
    // Three children folded change the count by -2; a single child leaves it as it was.
    leafCount_ += 1 - merged;
}

bool utCQuantizer::ProcessImage(QByteArrayView bitmap)
{
    const std::int64_t available = bitmap.size();
    if (available < kMinHeaderSize)
        return false;
    const std::uint32_t headerSize = U32(bitmap, 0);
    const auto width = static_cast<std::int32_t>(U32(bitmap, 4));
    const auto height = static_cast<std::int32_t>(U32(bitmap, 8));
    const int bits = U16(bitmap, 14);
    const std::uint32_t compression = U32(bitmap, 16);
    const std::uint32_t coloursUsed = U32(bitmap, 32);

    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        return false;
    if (compression != kUncompressed || headerSize < kMinHeaderSize || width < 0)
        return false;

    // A palette image whose header gives no number of colours has a full
    // table of 2^bits entries.
    const std::int64_t tableEntries = (bits <= 8 && coloursUsed == 0) ? (std::int64_t{1} << bits) : coloursUsed;
    // A 24-bit image may carry a table as well; its entries are not used, but the pixels start
    // after it.
    const std::int64_t pixelOffset = std::int64_t{headerSize} + tableEntries * kPaletteEntryBytes;
    if (pixelOffset > available)
        return false;
    const std::int64_t usableEntries = bits <= 8 ? std::min<std::int64_t>(tableEntries, std::int64_t{1} << bits) : 0;

    // A negative height marks rows stored from the top. The widening comes first because the
    // lowest 32-bit value has no positive counterpart.
    const std::int64_t rows = std::abs(std::int64_t{height});
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, which take 16 bytes.
    const std::int64_t rowBytes = (std::int64_t{width} * bits + 31) / 32 * 4;
    // Dividing avoids the product rows * rowBytes, which could overflow even 64 bits. Past this
    // check each row slice lies inside the bitmap.
    if (rows > 0 && rowBytes > (available - pixelOffset) / rows)
        return false;

    const auto addIndexed = [&](int index) {
        if (index < usableEntries) {
            const qsizetype at = static_cast<qsizetype>(headerSize + index * kPaletteEntryBytes);
            const auto byteAt = [&](qsizetype i) { return static_cast<std::uint8_t>(bitmap[at + i]); };
            AddColour(byteAt(2), byteAt(1), byteAt(0), byteAt(3));
        } else {
            // An index past the table still counts as a pixel, as black with zero alpha.
            AddColour(0, 0, 0, 0);
        }
    };

    for (std::int64_t y = 0; y < rows; ++y) {
        const QByteArrayView row = bitmap.sliced(static_cast<qsizetype>(pixelOffset + y * rowBytes),
                                                 static_cast<qsizetype>(rowBytes));
        for (std::int32_t x = 0; x < width; ++x) {
            const auto byte = [&](std::int64_t i) { return static_cast<std::uint8_t>(row[static_cast<qsizetype>(i)]); };
            switch (bits) {
            case 24:
                AddColour(byte(3 * std::int64_t{x} + 2), byte(3 * std::int64_t{x} + 1), byte(3 * std::int64_t{x}), 0);
                break;
            case 8:
                addIndexed(byte(x));
                break;
            case 4:
                addIndexed((x % 2 == 0) ? byte(x / 2) >> 4 : byte(x / 2) & 0x0F);
                break;
            default:
                addIndexed((byte(x / 8) >> (7 - x % 8)) & 1);
                break;
            }
            while (leafCount_ > maxLeaves_) {
                const int before = leafCount_;
                ReduceTree();
                // Folding a node with one child does not lower the count; the loop then stops and
                // the next pixel takes it up again.
                if (leafCount_ >= before)
                    break;
            }
        }
    }
    return true;
}

std::vector<utPaletteEntry> utCQuantizer::GetColorTable() const
{
    std::vector<LeafColour> leaves;
    // Depth first, children in index order.
    std::vector<const Node*> pending;
    if (root_)
        pending.push_back(root_.get());
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        if (node->isLeaf) {
            leaves.push_back(node->colour);
            continue;
        }
        // Pushed from last to first, so the child with the lowest index is popped first.
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child) {
            if (*child)
                pending.push_back(child->get());
        }
    }

    std::vector<utPaletteEntry> table;
    if (requestedColours_ >= kFewestLeaves) {
        for (const LeafColour& leaf : leaves)
            table.push_back(Average(leaf));
        return table;
    }

    // Fewer colours than the tree keeps: neighbouring leaves merge, each
    // leaf's average weighted by its pixels.
    std::vector<LeafColour> averaged;
    for (const LeafColour& leaf : leaves) {
        const utPaletteEntry mean = Average(leaf);
        averaged.push_back({leaf.pixels, mean.red, mean.green, mean.blue, mean.reserved});
    }
    const auto leafCount = static_cast<std::int64_t>(averaged.size());
    const std::int64_t wanted = requestedColours_;
    if (wanted >= leafCount) {
        for (const LeafColour& leaf : averaged)
            table.push_back({static_cast<std::uint8_t>(leaf.blue), static_cast<std::uint8_t>(leaf.green),
                             static_cast<std::uint8_t>(leaf.red), static_cast<std::uint8_t>(leaf.alpha)});
        return table;
    }
    for (std::int64_t j = 0; j < wanted; ++j) {
        LeafColour weighted;
        // The bounds share the leaves out evenly: 10 leaves into 4 colours give the ranges 0-1,
        // 2-4, 5-6 and 7-9. As wanted is below leafCount, no range is empty.
        for (std::int64_t i = j * leafCount / wanted; i < (j + 1) * leafCount / wanted; ++i) {
            const LeafColour& leaf = averaged[static_cast<std::size_t>(i)];
            weighted.pixels += leaf.pixels;
            // With 3 pixels of mean 10 and 1 of mean 50 the sum is 80, and Average gives 20.
            weighted.red += leaf.red * leaf.pixels;
            weighted.green += leaf.green * leaf.pixels;
            weighted.blue += leaf.blue * leaf.pixels;
            weighted.alpha += leaf.alpha * leaf.pixels;
        }
        table.push_back(Average(weighted));
    }
    return table;
}
