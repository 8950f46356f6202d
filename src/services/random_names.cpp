/*
 * Builds display names from two fixed word lists and random strings from a fixed alphabet; names
 * use a fresh generator on each call, strings one shared generator behind a mutex.
 */
#include "services/random_names.h"

#include <array>
#include <mutex>
#include <random>

namespace ovra {

namespace {

// 17 colours times 11 trees give 187 possible names.
constexpr std::array colours{"Tart",     "Blue",     "Green",    "Yellow",   "Fuchsia", "Olive",
                             "Teal",     "Turquoise", "Brown",   "Bisque",   "Lavender", "Amethyst",
                             "Azure",    "Sienna",   "Misty",    "Floral",   "Rosy"};
constexpr std::array trees{"Butternut", "Hawthorn", "Pine",  "Oak",   "Birch", "Spruce",
                           "Walnut",    "Willow",   "Maple", "Elm",   "Aspen"};
constexpr char alphabet[] = "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz1234567890";
// sizeof counts the terminating null, hence the minus one: 62 usable characters.
constexpr int alphabetSize = int(sizeof(alphabet)) - 1;

template <typename Engine, typename Array>
const char* pick(Engine& engine, const Array& words)
{
    std::uniform_int_distribution<std::size_t> index(0, words.size() - 1);
    return words[index(engine)];
}

} // namespace

QString generateRandomName()
{
    std::random_device entropy;
    std::mt19937 engine(entropy());
    const char* colour = pick(engine, colours);
    const char* tree = pick(engine, trees);
    return QString::fromLatin1(colour) + QLatin1Char(' ') + QString::fromLatin1(tree);
}

QString getRandomString(int length)
{
    static std::mutex guard;
    // Function-local statics are initialised once, thread-safely, on the first call; the mutex
    // then keeps concurrent calls from drawing from the shared engine at the same time.
    static std::mt19937_64 engine{std::random_device{}()};
    if (length <= 0)
        return {};
    std::uniform_int_distribution<int> index(0, alphabetSize - 1);
    QString result;
    result.reserve(length);
    std::lock_guard lock(guard);
    for (int i = 0; i < length; ++i)
        result.append(QLatin1Char(alphabet[index(engine)]));
    return result;
}

} // namespace ovra
