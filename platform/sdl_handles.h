// Owning handles for SDL objects (platform-internal): each frees its object
// with the matching SDL call when it goes, so an early return or an
// exception leaks nothing. Members holding them are destroyed in reverse
// order of declaration: declare what is made first (the window) first.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <memory>

namespace plat {

template <auto Free>
struct SdlFree {
    template <class T>
    void operator()(T* p) const {
        Free(p);  // unique_ptr never calls a deleter with null
    }
};

template <class T, auto Free>
using SdlHandle = std::unique_ptr<T, SdlFree<Free>>;

using UniqueWindow = SdlHandle<SDL_Window, SDL_DestroyWindow>;
using UniqueRenderer = SdlHandle<SDL_Renderer, SDL_DestroyRenderer>;
using UniqueTexture = SdlHandle<SDL_Texture, SDL_DestroyTexture>;
using UniqueSurface = SdlHandle<SDL_Surface, SDL_FreeSurface>;
using UniqueCursor = SdlHandle<SDL_Cursor, SDL_FreeCursor>;
using UniqueRWops = SdlHandle<SDL_RWops, SDL_RWclose>;
using UniqueFont = SdlHandle<TTF_Font, TTF_CloseFont>;
using UniqueChunk = SdlHandle<Mix_Chunk, Mix_FreeChunk>;
using UniqueMusic = SdlHandle<Mix_Music, Mix_FreeMusic>;

}  // namespace plat
