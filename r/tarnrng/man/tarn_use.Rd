\name{tarn_use}
\alias{tarn_use}
\alias{tarn_in_use}
\title{R's own random functions on a tarn_rng generator}
\description{
  \code{tarn_use(gen)} switches R to its user-supplied uniform generator
  (\code{RNGkind("user-supplied")}) and makes \code{gen} the generator
  behind it: \code{runif}, \code{sample}, \code{rnorm} and every other R
  function that draws uniforms then draw \code{gen}'s deviates, one per
  uniform R asks for, and move \code{gen} itself. A deviate 0.0 (possible
  on the classes whose deviates lie in [0, 1)) reaches R as \eqn{2^{-54}},
  since R's uniforms lie in (0, 1). Switching does not reseed \code{gen}.
}
\usage{
tarn_use(gen)
tarn_in_use()
}
\arguments{
  \item{gen}{a generator.}
}
\details{
  \code{set.seed(s)} then reseeds the generator in use with our seed
  \code{s}: it draws what \code{tarn_create(name, s, stream)} draws, on the
  stream the generator was made with (0 by default), the same in every
  session. (R hands a user-supplied generator \code{s} after 50 steps of
  \eqn{x \leftarrow 69069 x + 1 \bmod 2^{32}}{x <- 69069 x + 1 mod 2^32};
  the package undoes them.) Without a generator in use, as after
  \code{RNGkind("user-supplied")} alone, the package makes a
  \code{philox4x32} of seed 0 for it.

  \code{.Random.seed} holds a compact key of nine words (after R's kind
  code), whatever the class, \code{dsfmt19937} and its 776-word State
  included: the class and \code{full_precision}, the seed, the stream, the
  substream of a first jump, the number of deviates drawn since, and a check
  word. Putting a saved \code{.Random.seed} back (in this session or
  another) moves the generator in use to that position: a new generator of
  the key's class from its seed, stream and jump, advanced by the count
  (constant or logarithmic time on the stream classes, by drawing on the
  others). Every package function counts the deviates it draws, so keys
  stay exact while \code{tarn_r*} functions and R's own functions share the
  generator. A position reached by \code{tarn_set_state}, a checkpoint, the
  class's own normals (\code{tarn_randn}) or a second substream jump is not
  described by the key: putting such a key back is an error.
}
\value{
  \code{tarn_use}: \code{gen}, invisibly; \code{tarn_in_use}: the generator
  in use, or \code{NULL}.
}
\examples{
old <- RNGkind()
tarn_use(tarn_create("dsfmt19937"))
set.seed(1)
x <- runif(3)
identical(x, tarn_randu(tarn_create("dsfmt19937", 1), 3))
RNGkind(old[1], old[2], old[3])
}
