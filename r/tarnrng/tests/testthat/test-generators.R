test_that("tarn_randu is the library's uniform stream", {
  for (gen in tarn_generators()) {
    expect_identical(tarn_randu(tarn_create(gen, 7), 100), cxx(gen, 7, "uniform", 100, 0, 1),
                     label = gen)
  }
})

test_that("checkpoints and States survive saveRDS and make generators again", {
  g <- tarn_create("mlfg6331_64", seed = 4, stream = "1000000000000")
  tarn_jump_to_substream(g, 2)
  tarn_advance(g, 1001)
  file <- tempfile(fileext = ".rds")
  saveRDS(list(cp = tarn_save_checkpoint(g), state = tarn_get_state(g), gen = g), file)
  back <- readRDS(file)
  h <- tarn_load_checkpoint(back$cp)
  expect_identical(tarn_info(h)$stream, 1e12)
  s <- tarn_create("mlfg6331_64", seed = 4, stream = "1000000000000")
  tarn_jump_to_substream(s, 2)
  tarn_set_state(s, back$state)
  want <- tarn_randu(g, 10)
  expect_identical(tarn_randu(h, 10), want)
  expect_identical(tarn_randu(s, 10), want)
  expect_error(tarn_randu(back$gen, 1), "checkpoint")
  bad <- back$cp
  bad[20] <- as.raw(xor(as.integer(bad[20]), 1L))
  expect_error(tarn_load_checkpoint(bad), "refused")
  expect_error(tarn_set_state(s, raw(3)))
})

test_that("bad generators, seeds and streams are refused", {
  expect_error(tarn_create("nope"), "unknown generator")
  expect_error(tarn_create("mt19937ar", seed = 2^32))
  expect_error(tarn_create("mt19937ar", stream = 1))
  expect_error(tarn_create("philox4x32", stream = -1))
  expect_error(tarn_advance(tarn_create("mt19937ar"), 5), "no advance")
  expect_output(print(tarn_create("mrg32k3a", 3, 2)), "mrg32k3a: seed 3, stream 2")
  top <- tarn_create("philox4x32", 1, stream = "18446744073709551613")
  expect_identical(tarn_info(top)$stream, "18446744073709551613")
  expect_error(tarn_create("philox4x32", 1, stream = "18446744073709551614"))
})
